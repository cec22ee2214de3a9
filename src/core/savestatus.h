#pragma once

#include "instant.h"

#include <QObject>
#include <QTimer>

#include <optional>

class EventStore;
class Preferences;

// Whether everything the user changed is on disk. While a write of the events or of a preference
// value (the profile and the photo list among them) fails, it says why and where, tries again
// every few seconds, and gives the question to ask before quitting would lose those changes.
class SaveStatus : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isFailing READ isFailing NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString location READ location NOTIFY changed)
    Q_PROPERTY(QString quitQuestion READ quitQuestion NOTIFY changed)

public:
    static constexpr int retryInterval = 5000; // milliseconds

    SaveStatus(EventStore &events, Preferences &preferences, QObject *parent = nullptr);

    bool isFailing() const;
    // "Dayloom can't save your changes: <reason>. They are kept while Dayloom is open."
    QString message() const;
    QString location() const;
    // "Quit and lose the changes made since <time>?"; empty while nothing is unsaved.
    QString quitQuestion() const;

    // Tries every waiting write now; true when everything is stored.
    Q_INVOKABLE bool retryNow();

signals:
    void changed();

private:
    void update();
    QString reason() const;

    EventStore &m_events;
    Preferences &m_preferences;
    std::optional<Instant> m_preferencesUnsavedSince;
    QTimer m_retryTimer;
};
