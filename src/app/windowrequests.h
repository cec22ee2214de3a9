#pragma once

#include <QDate>
#include <QObject>
#include <QString>

class Calendar;
class EventStore;
struct NotificationRequest;

// Requests from outside the window to show something: a later launch with a date on its command
// line, or a click on a reminder. The window raises itself and shows the day or the event.
//   Connections { target: AppRoot.windowRequests
//                 function onDayRequested(day) { … } function onEventRequested(id) { … } }
class WindowRequests : public QObject
{
    Q_OBJECT
    // A day asked for before the calendar screen existed (the first launch's date); invalid when none.
    Q_PROPERTY(QDate pendingDay READ pendingDay NOTIFY pendingDayChanged)
    // A calendar file to import, asked for before the main view existed; empty when none.
    Q_PROPERTY(QString pendingFile READ pendingFile NOTIFY pendingFileChanged)

public:
    using QObject::QObject;

    QDate pendingDay() const { return m_pendingDay; }
    // The calendar screen took the pending day.
    Q_INVOKABLE void clearPendingDay();
    QString pendingFile() const { return m_pendingFile; }
    Q_INVOKABLE void clearPendingFile();
    // Raises the window and shows the import preview of the calendar file at `path`.
    void requestFile(const QString &path);

    // Raises the window and opens `day` in Day mode.
    void requestDay(const QDate &day);
    // Raises the window and opens the event of a clicked reminder in the editor when it still
    // exists in `store`; otherwise the day the reminder was for.
    void showReminder(const NotificationRequest &request, const EventStore &store, const Calendar &calendar);

signals:
    void raiseRequested();
    void dayRequested(const QDate &day);
    void eventRequested(const QString &eventId);
    void pendingDayChanged();
    void fileRequested(const QString &path);
    void pendingFileChanged();

private:
    QDate m_pendingDay;
    QString m_pendingFile;
};
