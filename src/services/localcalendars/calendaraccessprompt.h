#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

class LocalCalendarSync;
class VdirCalendarDatabase;

// The window's question whether Dayloom may read and write the calendars in the folder tree on
// this computer. Installed in the calendar database once the window exists; the database asks it
// whenever nobody has answered yet, and the window shows a dialog while `isAsking` is true.
// After a refusal, askAgain() forgets the answer and asks once more through the same dialog. A
// question still open when the prompt goes away stays unanswered: closing the window is no refusal.
class CalendarAccessPrompt : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isAsking READ isAsking NOTIFY isAskingChanged)
    // The folder tree's root, the home folder written as "~".
    Q_PROPERTY(QString folder READ folder CONSTANT)
    Q_PROPERTY(bool folderExists READ folderExists NOTIFY folderExistsChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)

public:
    using FolderOpener = std::function<bool(const QString &path)>;

    // `rootPath` is the database's root; `homePath` is written as "~" in texts.
    CalendarAccessPrompt(VdirCalendarDatabase &database, LocalCalendarSync &bridge, const QString &rootPath,
                         const QString &homePath, QObject *parent = nullptr);

    // `path` with a leading `home` written as "~".
    static QString homeRelativePath(const QString &path, const QString &home);

    // Makes this prompt the database's way to ask.
    void install();

    bool isAsking() const { return m_isAsking; }
    QString folder() const { return m_folder; }
    bool folderExists() const { return m_folderExists; }
    QString title() const;
    QString message() const;

    // Shows the question and answers the user's choice.
    QCoro::Task<bool> ask();
    // The user's choice ("Allow" or "Don't Allow"); nothing while no question is shown.
    Q_INVOKABLE void answer(bool granted);
    // "Allow Access…" after a refusal: forgets the refusal and turns the bridge on, which asks.
    Q_INVOKABLE void askAgain();
    // "Open Calendar Folder": the root in the file manager.
    Q_INVOKABLE void openFolder();
    // Looks again whether the root exists (it may have been created since).
    Q_INVOKABLE void recheckFolder();

    // Replaces the file manager (tests).
    void setFolderOpener(FolderOpener opener) { m_openFolder = std::move(opener); }

signals:
    void isAskingChanged();
    void folderExistsChanged();
    void answered(bool granted);

private:
    void setAsking(bool asking);

    VdirCalendarDatabase &m_database;
    LocalCalendarSync &m_bridge;
    QString m_rootPath;
    QString m_folder;
    bool m_folderExists = false;
    bool m_isAsking = false;
    FolderOpener m_openFolder;
};
