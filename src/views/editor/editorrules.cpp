/*
 * Pure helpers for the event editor. Trimming comes in two strengths. A link is trimmed of all
 * whitespace and parsed in strict mode; `isLinkValid` further requires an http or https scheme and
 * a host, while `attachmentFor` only requires that the link parses. `applyEdits` merges an edit
 * onto the latest stored event by comparing the edited form with the form as it was opened.
 */
#include "editorrules.h"

#include "repeatrule.h"

#include <QCoreApplication>
#include <QUrl>

namespace {

bool isSpaceOrTab(QChar c)
{
    // Separator_Space covers ordinary and no-break spaces. Line breaks are control or separator
    // characters of other categories, so they are kept.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

template<typename Predicate>
QString trimmed(const QString &text, Predicate isTrimmed)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // When every character is trimmed, `begin` reaches `end` and the result is empty.
    while (begin < end && isTrimmed(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

std::optional<QUrl> parsed(const QString &link)
{
    // StrictMode makes a link with characters QUrl would otherwise repair count as invalid.
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// A host part exists when "//" follows the scheme, and it must name a host: a link without one
// would be saved under an empty name.
bool hasHost(const QString &link, const QUrl &url)
{
    const qsizetype colon = link.indexOf(u':');
    // `colon > 0` rejects a link that starts with ':'. A link such as "http:host" fails because no
    // "//" follows the scheme.
    return colon > 0 && QStringView(link).sliced(colon + 1).startsWith(u"//") && !url.host().isEmpty();
}

}

namespace EditorRules {

QString trimmedSpacesAndTabs(const QString &text)
{
    return trimmed(text, isSpaceOrTab);
}

QString trimmedWhitespace(const QString &text)
{
    return text.trimmed();
}

bool isLinkValid(const QString &link)
{
    const QString text = trimmedWhitespace(link);
    // An empty link means no attachment, so it never blocks saving.
    if (text.isEmpty())
        return true;
    const std::optional<QUrl> url = parsed(text);
    if (!url)
        return false;
    // The scheme is lowered so that "HTTPS" passes as well.
    const QString scheme = url->scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return false;
    return hasHost(text, *url);
}

std::optional<EventAttachment> attachmentFor(const QString &link, const QString &label)
{
    const QString text = trimmedWhitespace(link);
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<QUrl> url = parsed(text);
    if (!url)
        return std::nullopt;
    const QString name = trimmedWhitespace(label);
    // No scheme or host check is made here. A blank label falls back to the URL's host, which may
    // itself be empty.
    return EventAttachment{name.isEmpty() ? url->host() : name, text};
}

QString occurrenceText(int count)
{
    //: Under a repeat rule: how many events saving creates; %1 is the most a series may have.
    return QCoreApplication::translate("EditorRules", "Creates %n events (up to %1).", nullptr, count)
            .arg(kMaxSeriesOccurrences);
}

void applyEdits(CalendarEvent &current, const CalendarEvent &opened, const CalendarEvent &edited)
{
    // The field is copied only when the editor changed it, so a change made to `current` since the
    // form was opened survives. Only `==` is needed on each field type.
    const auto copyIfEdited = [&](auto CalendarEvent::*field) {
        if (!(edited.*field == opened.*field))
            current.*field = edited.*field;
    };
    copyIfEdited(&CalendarEvent::title);
    copyIfEdited(&CalendarEvent::notes);
    copyIfEdited(&CalendarEvent::colorName);
    copyIfEdited(&CalendarEvent::attachment);
    copyIfEdited(&CalendarEvent::category);
    copyIfEdited(&CalendarEvent::location);
    copyIfEdited(&CalendarEvent::instructor);
    copyIfEdited(&CalendarEvent::reminderMinutes);
    // Any change among start, end and the all-day flag copies all three together, and `date` rides
    // along with them without being compared itself.
    if (edited.startTime != opened.startTime || edited.endTime != opened.endTime || edited.isAllDay != opened.isAllDay) {
        current.startTime = edited.startTime;
        current.endTime = edited.endTime;
        current.isAllDay = edited.isAllDay;
        current.date = edited.date;
    }
}

}
