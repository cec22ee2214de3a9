/*
 * Connects the calendar database's request for access to a window dialog. install() hands the
 * database a coroutine that sets isAsking and waits for the next answered signal, which answer()
 * emits only while a question is open. Whether the root folder exists is checked again at
 * construction, on the bridge's access and calendar changes, and before opening it. askAgain()
 * resets the database's authorization and turns the bridge on, which leads to a new question.
 */
#include "calendaraccessprompt.h"

#include "localcalendarsync.h"
#include "vdircalendardatabase.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <QCoro/QCoroSignal>

CalendarAccessPrompt::CalendarAccessPrompt(VdirCalendarDatabase &database, LocalCalendarSync &bridge,
                                           const QString &rootPath, const QString &homePath, QObject *parent)
    : QObject(parent),
      m_database(database),
      m_bridge(bridge),
      m_rootPath(rootPath),
      m_folder(homeRelativePath(rootPath, homePath)),
      m_openFolder([](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); })
{
    // The first check sets folderExists before any signal is connected.
    recheckFolder();
    // Access and calendars change when the tree appears or goes away.
    connect(&m_bridge, &LocalCalendarSync::hasAccessChanged, this, &CalendarAccessPrompt::recheckFolder);
    connect(&m_bridge, &LocalCalendarSync::isDeniedChanged, this, &CalendarAccessPrompt::recheckFolder);
    connect(&m_bridge, &LocalCalendarSync::calendarsChanged, this, &CalendarAccessPrompt::recheckFolder);
}

QString CalendarAccessPrompt::homeRelativePath(const QString &path, const QString &home)
{
    const QString cleanPath = QDir::cleanPath(path);
    const QString cleanHome = QDir::cleanPath(home);
    if (cleanHome.isEmpty() || cleanHome == u"/")
        return cleanPath;
    if (cleanPath == cleanHome)
        return QStringLiteral("~");
    // Appending '/' keeps a sibling from matching: with home "/home/u", "/home/u/cal" becomes
    // "~/cal", while "/home/u2" stays as it is.
    if (cleanPath.startsWith(cleanHome + u'/'))
        return u'~' + cleanPath.mid(cleanHome.size());
    return cleanPath;
}

void CalendarAccessPrompt::install()
{
    // The QPointer lets a prompt destroyed before the database asks answer false instead of
    // touching a dead object.
    m_database.setAccessPrompt([self = QPointer<CalendarAccessPrompt>(this)]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        co_return co_await self->ask();
    });
}

QString CalendarAccessPrompt::title() const
{
    return tr("Allow Dayloom to use the calendars on this computer?");
}

QString CalendarAccessPrompt::message() const
{
    return tr("Dayloom reads the calendars in %1 (a folder per calendar, an .ics file per event) "
              "and shows the ones you choose. Events you change or add in them are saved back to "
              "those files.")
            .arg(m_folder);
}

QCoro::Task<bool> CalendarAccessPrompt::ask()
{
    setAsking(true);
    // isAsking is set before suspending, so the dialog shows while the coroutine waits for
    // answer().
    const bool granted = co_await qCoro(this, &CalendarAccessPrompt::answered);
    co_return granted;
}

void CalendarAccessPrompt::answer(bool granted)
{
    // An answer with no open question is dropped, so it cannot settle a later ask.
    if (!m_isAsking)
        return;
    setAsking(false);
    emit answered(granted);
}

void CalendarAccessPrompt::askAgain()
{
    // While a question is open, this does nothing, so no second access request starts.
    if (m_isAsking)
        return;
    m_database.resetAuthorization();
    m_bridge.turnOnLater();
}

void CalendarAccessPrompt::openFolder()
{
    recheckFolder();
    if (m_folderExists)
        m_openFolder(m_rootPath);
}

void CalendarAccessPrompt::recheckFolder()
{
    const bool exists = QFileInfo(m_rootPath).isDir();
    // std::exchange returns the old value, so the signal fires only when existence actually flips.
    if (std::exchange(m_folderExists, exists) != exists)
        emit folderExistsChanged();
}

void CalendarAccessPrompt::setAsking(bool asking)
{
    if (std::exchange(m_isAsking, asking) != asking)
        emit isAskingChanged();
}
