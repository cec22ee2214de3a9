/*
 * Lets one process per key run by means of a QLockFile and a QLocalServer, both named from the
 * same key. claim either takes the lock and starts listening, or sends one line to the holder over
 * a local socket and answers false. The holder reads the first line of each connection, turns it
 * into signals in handleMessage, and then disconnects.
 */
#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
// Bounds each of the three blocking waits in notifyRunningInstance, so a later launch waits at
// most about six seconds.
constexpr int kConnectTimeoutMs = 2000;
// One line per launch: "activate", "open YYYY-MM-DD" to bring the window forward on a day, or
// "import PATH" (UTF-8) to import a calendar file there.
const QByteArray kActivateMessage = QByteArrayLiteral("activate");
const QByteArray kOpenDayMessage = QByteArrayLiteral("open ");
const QByteArray kImportMessage = QByteArrayLiteral("import ");
// The most read from one incoming line.
constexpr qint64 kLongestMessage = 8192;

QString lockPath(const QString &serverName)
{
    // Falls back to the temporary folder when the platform gives no runtime folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(serverName + QStringLiteral(".lock"));
}
}

QString SingleInstance::keyForDataDirectory(const QString &dataDirectory)
{
    // The absolute path is hashed, so "data" and "./data" from the same working directory give the
    // same key: "dayloom-" followed by the first 16 hex digits of the SHA-256.
    const QByteArray hash = QCryptographicHash::hash(QDir(dataDirectory).absolutePath().toUtf8(),
                                                     QCryptographicHash::Sha256);
    return QStringLiteral("dayloom-") + QString::fromLatin1(hash.toHex().left(16));
}

SingleInstance::SingleInstance(const QString &key, QObject *parent)
    : QObject(parent), m_serverName(key), m_lock(lockPath(key))
{
    // A lock left by a crashed instance is taken over: QLockFile checks whether its owner lives.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim(const QDate &day, const QString &file)
{
    // Tries once without waiting. A file takes precedence over a day, and whether the message was
    // delivered does not change the false answer.
    if (!m_lock.tryLock(0)) {
        if (!file.isEmpty())
            notifyRunningInstance(kImportMessage + file.toUtf8());
        else
            notifyRunningInstance(day.isValid() ? kOpenDayMessage + day.toString(Qt::ISODate).toLatin1() : kActivateMessage);
        return false;
    }
    // We hold the lock, so a socket of that name is left over from a crash.
    QLocalServer::removeServer(m_serverName);
    m_server = std::make_unique<QLocalServer>();
    // Limits connections to the same user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        // Drains every pending connection, since one signal may stand for several.
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // readyRead can fire before the newline arrives; the handler waits until a whole
                // line is there.
                if (!socket->canReadLine())
                    return;
                handleMessage(socket->readLine(kLongestMessage).trimmed());
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // A failed listen only warns: the lock is held, so this process is still the one instance.
    if (!m_server->listen(m_serverName))
        qWarning("Dayloom: cannot listen for later launches (%s).", qUtf8Printable(m_server->errorString()));
    return true;
}

void SingleInstance::handleMessage(const QByteArray &message)
{
    // Any message with an unknown prefix is ignored.
    if (message == kActivateMessage) {
        emit activationRequested();
    } else if (message.startsWith(kOpenDayMessage)) {
        // An unreadable date still brings the window forward; only dayRequested is left out.
        const QDate day = QDate::fromString(QString::fromLatin1(message.mid(kOpenDayMessage.size())), Qt::ISODate);
        emit activationRequested();
        if (day.isValid())
            emit dayRequested(day);
    } else if (message.startsWith(kImportMessage)) {
        emit activationRequested();
        emit fileRequested(QString::fromUtf8(message.mid(kImportMessage.size())));
    }
}

bool SingleInstance::notifyRunningInstance(const QByteArray &message) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    // The newline is what lets the receiver's canReadLine succeed.
    socket.write(message + '\n');
    socket.waitForBytesWritten(kConnectTimeoutMs);
    // Waits for the receiver to drop the connection after reading, so the line has been handled
    // before this launch exits.
    socket.waitForDisconnected(kConnectTimeoutMs);
    return true;
}
