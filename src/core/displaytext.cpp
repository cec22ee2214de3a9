/*
 * Cuts long text to a bounded number of UTF-16 units for display without splitting a surrogate
 * pair. Also shows the editor's built-in category names in the user's language.
 */
#include "displaytext.h"

#include <QCoreApplication>

namespace DisplayText {

QString beginning(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // A negative limit is treated as zero.
    qsizetype length = std::max<qsizetype>(limit, 0);
    // Example: with a limit of 5 and a pair starting at the fifth unit, four units are kept, so
    // the result can be one shorter than the limit.
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

QString shortened(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    return beginning(text, limit) + QStringLiteral("…");
}

QString categoryName(const QString &category)
{
    // The categories the editor offers; stored events keep the English name.
    static const char *const kKnown[] = {
            QT_TRANSLATE_NOOP("EventCategory", "Event"),    QT_TRANSLATE_NOOP("EventCategory", "Class"),
            QT_TRANSLATE_NOOP("EventCategory", "Exam"),     QT_TRANSLATE_NOOP("EventCategory", "Homework"),
            QT_TRANSLATE_NOOP("EventCategory", "Work"),     QT_TRANSLATE_NOOP("EventCategory", "Personal"),
    };
    // Only an exact, case-sensitive match with one of the six names is translated.
    for (const char *known : kKnown) {
        if (category == QLatin1String(known))
            return QCoreApplication::translate("EventCategory", known);
    }
    return category;
}

}
