#pragma once

#include <QDate>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include <memory>

// Keeps one running Dayloom per data directory. The first instance holds a lock file and listens
// on a local socket; a later one finds the lock taken, asks the first to come to the front and
// is told to exit, so two sets of stores never write the same data.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // `key` names the data being guarded; the lock and socket are derived from it.
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the one instance; false when another one runs (it has then been
    // asked to activate its window, and to open `day` when it is valid, or the calendar `file`
    // when one is given).
    bool claim(const QDate &day = {}, const QString &file = {});

    static QString keyForDataDirectory(const QString &dataDirectory);

signals:
    // Another launch asked this instance to bring its window to the front.
    void activationRequested();
    // Another launch asked this instance to open a day (after activationRequested).
    void dayRequested(const QDate &day);
    // Another launch asked this instance to import a calendar file (after activationRequested).
    void fileRequested(const QString &path);

private:
    bool notifyRunningInstance(const QByteArray &message) const;
    void handleMessage(const QByteArray &message);

    QString m_serverName;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
