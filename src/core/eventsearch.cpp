#include "eventsearch.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <iterator>

QString EventSearch::folded(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (!c.isMark())
            result.append(c);
    }
    return result.toCaseFolded();
}

void EventSearch::setEvents(const EventList &events)
{
    m_events = events;
    m_texts.clear();
    m_starts.clear();
    m_starts.reserve(events.size() + 1);
    // A line break between fields keeps a word from matching across two of them.
    for (const CalendarEvent &event : events) {
        m_starts.append(m_texts.size());
        QString texts = event.title + u'\n' + event.notes + u'\n' + event.location + u'\n' + event.instructor + u'\n'
                + event.category;
        if (event.attachment)
            texts += u'\n' + event.attachment->name + u'\n' + event.attachment->url;
        m_texts += folded(texts).toUtf8() + '\n';
    }
    m_starts.append(m_texts.size());
}

EventSearch::Results EventSearch::find(const QString &query, Instant now) const
{
    // Folded UTF-8 matches where folded text does: a whole character sequence matches only at the
    // start of a character. Scanning bytes with memmem is several times quicker than QString's.
    QList<QByteArray> words;
    for (const QString &word : folded(query).split(u' ', Qt::SkipEmptyParts))
        words.append(word.toUtf8());
    Results results;
    if (words.isEmpty())
        return results;
    // The longest word finds the candidates; the others must occur in their texts too.
    std::sort(words.begin(), words.end(), [](const QByteArray &a, const QByteArray &b) { return a.size() > b.size(); });
    const QByteArray &first = words.first();

    QHash<QString, qsizetype> seriesRow; // a series' row in its list, by seriesId
    const char *const begin = m_texts.constData();
    const char *const end = begin + m_texts.size();
    for (const char *at = begin;
         (at = static_cast<const char *>(memmem(at, size_t(end - at), first.constData(), size_t(first.size()))));) {
        const qsizetype index = std::upper_bound(m_starts.cbegin(), m_starts.cend(), at - begin) - m_starts.cbegin() - 1;
        at = begin + m_starts[index + 1];
        const QByteArrayView texts(begin + m_starts[index], m_starts[index + 1] - m_starts[index]);
        if (!std::all_of(words.cbegin() + 1, words.cend(), [&](const QByteArray &word) { return texts.contains(word); }))
            continue;
        const CalendarEvent &event = m_events[index];
        if (!event.seriesId) {
            (event.endTime > now ? results.upcoming : results.past).append(event);
            continue;
        }
        // The series' row holds its next occurrence, or its latest while none is ahead.
        const auto known = seriesRow.constFind(*event.seriesId);
        if (known == seriesRow.cend()) {
            seriesRow.insert(*event.seriesId, results.upcoming.size());
            results.upcoming.append(event);
            continue;
        }
        CalendarEvent &kept = results.upcoming[*known];
        const bool keptAhead = kept.endTime > now;
        const bool eventAhead = event.endTime > now;
        if (eventAhead != keptAhead ? eventAhead : (eventAhead ? event.startTime < kept.startTime : event.startTime > kept.startTime))
            kept = event;
    }
    // Series rows were gathered with the upcoming ones; those with nothing ahead belong to the past.
    const auto past = std::stable_partition(results.upcoming.begin(), results.upcoming.end(),
                                            [&](const CalendarEvent &event) { return event.endTime > now; });
    std::copy(past, results.upcoming.end(), std::back_inserter(results.past));
    results.upcoming.erase(past, results.upcoming.end());
    std::sort(results.upcoming.begin(), results.upcoming.end(),
              [](const CalendarEvent &a, const CalendarEvent &b) { return a.startTime < b.startTime; });
    std::sort(results.past.begin(), results.past.end(),
              [](const CalendarEvent &a, const CalendarEvent &b) { return a.startTime > b.startTime; });
    return results;
}
