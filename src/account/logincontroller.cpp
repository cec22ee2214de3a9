/*
 * Holds the login screen's typed name and e-mail and forwards sign-in actions to the UserStore.
 * Errors from the store's callback become the alert's message and visibility. waitingForGoogle is
 * read from the store, so the store's signal is relayed as its change signal.
 */
#include "logincontroller.h"

#include <QWindow>

void LoginController::setUserStore(UserStore *store)
{
    if (m_userStore == store)
        return;
    // The old store's connections are dropped so that its signal no longer reaches this object.
    if (m_userStore)
        disconnect(m_userStore, nullptr, this, nullptr);
    m_userStore = store;
    if (m_userStore)
        connect(m_userStore, &UserStore::isSigningInWithGoogleChanged, this, &LoginController::waitingForGoogleChanged);
    emit userStoreChanged();
    // Emitted unconditionally because waitingForGoogle depends on which store is set.
    emit waitingForGoogleChanged();
}

void LoginController::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();
}

void LoginController::setEmail(const QString &email)
{
    if (m_email == email)
        return;
    m_email = email;
    emit emailChanged();
}

void LoginController::continueWithoutGoogle()
{
    if (!m_userStore)
        return;
    m_userStore->continueWithoutGoogle(m_name.isEmpty() ? UserStore::defaultName : m_name, m_email);
}

void LoginController::signInWithGoogle(QWindow *window)
{
    if (!m_userStore)
        return;
    if (!window) {
        showError(tr("Couldn't find a window to show the Google sign-in screen from."));
        return;
    }
    // The callback may run after the screen and this controller are gone; in that case the guarded
    // pointer is null and the message is dropped.
    const QPointer<LoginController> self(this);
    m_userStore->signInWithGoogle(window, [self](const QString &message) {
        if (self)
            self->showError(message);
    });
}

void LoginController::cancelGoogleSignIn()
{
    if (m_userStore)
        m_userStore->cancelGoogleSignIn();
}

void LoginController::dismissGoogleError()
{
    if (!m_showGoogleError)
        return;
    m_showGoogleError = false;
    emit showGoogleErrorChanged();
}

void LoginController::showError(const QString &message)
{
    // The message and the visibility each emit only when they change. Repeating the same message
    // after a dismissal still reopens the alert.
    if (m_googleErrorMessage != message) {
        m_googleErrorMessage = message;
        emit googleErrorMessageChanged();
    }
    if (!m_showGoogleError) {
        m_showGoogleError = true;
        emit showGoogleErrorChanged();
    }
}
