/*
 * Holds the label and destructive flag of one confirmation choice. It also builds a Cancel choice
 * with a translated label. The setters emit their signal only on a real change.
 */
#include "confirmationaction.h"

ConfirmationAction::ConfirmationAction(QObject *parent) : QObject(parent) {}

ConfirmationAction *ConfirmationAction::makeCancel(QObject *parent)
{
    auto *cancel = new ConfirmationAction(parent);
    cancel->m_text = tr("Cancel");
    // Set directly, without signals, since the new object has no connections yet.
    cancel->m_isCancel = true;
    return cancel;
}

void ConfirmationAction::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
}

void ConfirmationAction::setDestructive(bool destructive)
{
    if (m_destructive == destructive)
        return;
    m_destructive = destructive;
    emit destructiveChanged();
}
