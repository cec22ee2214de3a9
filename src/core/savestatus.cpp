/*
 * Tracks whether the event store and the preferences have failed to write. Each change to either
 * runs update(), which notes when preferences first went unsaved and runs a retry timer while
 * failing. update() then emits changed, so every property is read again.
 */
#include "savestatus.h"

#include "calendar.h"
#include "clock.h"
#include "eventstore.h"
#include "preferences.h"

#include <QDir>

SaveStatus::SaveStatus(EventStore &events, Preferences &preferences, QObject *parent)
    : QObject(parent), m_events(events), m_preferences(preferences)
{
    // The timer repeats by default, calling retryNow() every 5 s while it runs.
    m_retryTimer.setInterval(retryInterval);
    connect(&m_retryTimer, &QTimer::timeout, this, &SaveStatus::retryNow);
    connect(&m_events, &EventStore::saveErrorChanged, this, &SaveStatus::update);
    connect(&m_preferences, &Preferences::unsavedValuesChanged, this, &SaveStatus::update);
    // Run once here, so a failure that exists before construction shows at once.
    update();
}

void SaveStatus::update()
{
    if (m_preferences.hasUnsavedValues()) {
        // Keeps the earliest unsaved moment across repeated signals, and clears it only once
        // everything is stored.
        if (!m_preferencesUnsavedSince)
            m_preferencesUnsavedSince = Clock::shared().now();
    } else {
        m_preferencesUnsavedSince.reset();
    }
    // start() restarts a running timer, so each change pushes the next retry 5 s later.
    if (isFailing())
        m_retryTimer.start();
    else
        m_retryTimer.stop();
    emit changed();
}

bool SaveStatus::isFailing() const
{
    return !m_events.saveError().isEmpty() || m_preferences.hasUnsavedValues();
}

QString SaveStatus::reason() const
{
    // The events' error is reported first; the preferences' write error is used only when the
    // events have none.
    const QString reason = m_events.saveError().isEmpty() ? m_preferences.writeError() : m_events.saveError();
    // SQLite's messages start in lower case and end without a full stop, as the sentence needs.
    QString text = reason.trimmed();
    // Removes every trailing full stop, so "Disk full." does not double the stop the message adds.
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString SaveStatus::message() const
{
    if (!isFailing())
        return {};
    //: %1 says why, such as "No space left on device".
    return tr("Dayloom can't save your changes: %1. They are kept while Dayloom is open.").arg(reason());
}

QString SaveStatus::location() const
{
    if (!isFailing())
        return {};
    const QString path = m_events.saveError().isEmpty() ? m_preferences.location() : m_events.storageLocation();
    return QDir::toNativeSeparators(path);
}

QString SaveStatus::quitQuestion() const
{
    std::optional<Instant> since = m_events.hasUnsavedChanges() ? m_events.unsavedSince() : std::nullopt;
    // The earlier of the two unsaved moments is named in the question.
    if (m_preferencesUnsavedSince && (!since || m_preferencesUnsavedSince->seconds < since->seconds))
        since = m_preferencesUnsavedSince;
    if (!since)
        return {};
    //: %1 is a time of day.
    return tr("Quit and lose the changes made since %1?").arg(Calendar::current().formatTime(*since));
}

bool SaveStatus::retryNow()
{
    // Both retries are held in separate variables, so the preferences retry even when the events'
    // retry fails.
    const bool events = m_events.retrySave();
    const bool preferences = m_preferences.retryUnsaved();
    return events && preferences;
}
