#include "secretstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>

#include <QCoro/QCoroDBusPendingCall>

#include <QCoro/QCoroSignal>

#include <qt6keychain/keychain.h>

namespace {

enum class KeyringStatus {
    Ok,
    NotFound,    // the keyring answered and holds nothing under the key
    Unavailable, // no Secret Service exists: the fallback file takes over
    Refused,     // a Secret Service exists but refused (locked, unlock prompt dismissed)
    Failed,      // any other error of the keyring
};

const QString kSecretService = QStringLiteral("org.freedesktop.secrets");

bool secretServiceOnSessionBus()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kSecretService).value();
}

// QtKeychain reports a missing Secret Service as NoBackendAvailable, and through libsecret as
// OtherError ("Could not connect", "The name org.freedesktop.secrets was not provided by any
// .service files") or AccessDenied. A locked collection or a dismissed unlock prompt gives the
// same two codes, so the bus decides: with a Secret Service on it, the keyring refused.
KeyringStatus statusOf(QKeychain::Error error, const std::function<bool()> &servicePresent)
{
    switch (error) {
    case QKeychain::NoError:
        return KeyringStatus::Ok;
    case QKeychain::EntryNotFound:
        return KeyringStatus::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return KeyringStatus::Unavailable;
    case QKeychain::OtherError:
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return servicePresent() ? KeyringStatus::Refused : KeyringStatus::Unavailable;
    case QKeychain::CouldNotDeleteEntry:
        return KeyringStatus::Failed;
    }
    return KeyringStatus::Failed;
}

// Runs a job started here and owned by the caller; QtKeychain jobs start on the next turn of
// the event loop, so the wait for `finished` cannot miss it.
QCoro::Task<> runJob(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
}

} // namespace

// What the keyring said about one operation.
struct KeychainSecretStore::KeyringAnswer
{
    KeyringStatus status = KeyringStatus::Failed;
    QByteArray data;
    QString message;
};

KeychainSecretStore::KeychainSecretStore(QString service, QString key, QString fallbackFilePath)
    : m_service(std::move(service)),
      m_key(std::move(key)),
      m_fallbackFilePath(std::move(fallbackFilePath)),
      m_servicePresent(secretServiceOnSessionBus)
{
}

QCoro::Task<SecretStore::ReadResult> KeychainSecretStore::read()
{
    if (isWithdrawn()) {
        // Signed out or deleted: nothing comes back, and the keyring's copy goes now if it can.
        removeFallbackFile();
        co_await deleteWithdrawnFromKeyring();
        co_return ReadResult::nothing();
    }
    const KeyringAnswer keyring = co_await readKeyring();
    switch (keyring.status) {
    case KeyringStatus::Ok:
        // The keyring holds the secret: a plaintext copy from an earlier run must not linger.
        removeFallbackFile();
        co_return ReadResult::found(keyring.data);
    case KeyringStatus::NotFound: {
        // Stored while no keyring ran? Then it moves into the keyring if that works now. (A
        // keyring without a usable collection also reports "not found"; its write fails.)
        const ReadResult file = readFallbackFile();
        if (file.value) {
            const KeyringAnswer moved = co_await writeKeyring(*file.value);
            if (moved.status == KeyringStatus::Ok)
                removeFallbackFile();
            else
                warnAboutFallbackFile();
        }
        co_return file;
    }
    case KeyringStatus::Unavailable: {
        const ReadResult file = readFallbackFile();
        if (file.value)
            warnAboutFallbackFile();
        co_return file;
    }
    case KeyringStatus::Refused: {
        // A secret kept in the file while no keyring existed is still the user's sign-in.
        const ReadResult file = readFallbackFile();
        if (file.value)
            co_return file;
        break;
    }
    case KeyringStatus::Failed:
        break;
    }
    co_return ReadResult::failed(keyring.message);
}

QCoro::Task<SecretStore::WriteResult> KeychainSecretStore::write(QByteArray secret)
{
    const KeyringAnswer keyring = co_await writeKeyring(secret);
    switch (keyring.status) {
    case KeyringStatus::Ok:
    case KeyringStatus::NotFound:
        removeFallbackFile();
        clearWithdrawn();
        co_return WriteResult::stored();
    case KeyringStatus::Unavailable:
        break;
    case KeyringStatus::Refused:
        co_return WriteResult::refused(keyring.message);
    case KeyringStatus::Failed:
        co_return WriteResult::failed(keyring.message);
    }
    if (std::optional<QString> error = writeFallbackFile(secret))
        co_return WriteResult::failed(*error);
    clearWithdrawn();
    warnAboutFallbackFile();
    co_return WriteResult::stored();
}

// Everything that can be done without waiting happens before the first wait: a process that
// quits right after calling this restores nothing at its next start.
QCoro::Task<> KeychainSecretStore::remove()
{
    markWithdrawn();
    removeFallbackFile();
    co_await deleteWithdrawnFromKeyring();
}

// True when the keyring holds nothing under the key any more; the marker then goes. A locked
// keyring answers a deletion with success while the item stays, so only a read that finds
// nothing confirms it.
QCoro::Task<bool> KeychainSecretStore::deleteWithdrawnFromKeyring()
{
    const KeyringAnswer removed = co_await removeFromKeyring();
    if (removed.status != KeyringStatus::Ok && removed.status != KeyringStatus::NotFound)
        co_return false;
    const std::optional<bool> remains = co_await keyringHoldsItem();
    if (remains.value_or(true))
        co_return false;
    clearWithdrawn();
    co_return true;
}

// Asks the Secret Service itself, which also lists locked items, whether an item of this key
// exists (QtKeychain stores the key as "user" and the service as "server"). Nothing when the
// service does not answer.
QCoro::Task<std::optional<bool>> KeychainSecretStore::keyringHoldsItem()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return std::nullopt;
    static const bool registered = [] {
        qDBusRegisterMetaType<QMap<QString, QString>>();
        return true;
    }();
    Q_UNUSED(registered);
    QDBusMessage search = QDBusMessage::createMethodCall(kSecretService, QStringLiteral("/org/freedesktop/secrets"),
                                                         QStringLiteral("org.freedesktop.Secret.Service"),
                                                         QStringLiteral("SearchItems"));
    const QMap<QString, QString> attributes{{QStringLiteral("user"), m_key}, {QStringLiteral("server"), m_service}};
    search << QVariant::fromValue(attributes);
    const QDBusMessage reply = co_await bus.asyncCall(search, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        co_return std::nullopt;
    QList<QDBusObjectPath> unlocked;
    QList<QDBusObjectPath> locked;
    reply.arguments().at(0).value<QDBusArgument>() >> unlocked;
    reply.arguments().at(1).value<QDBusArgument>() >> locked;
    co_return !unlocked.isEmpty() || !locked.isEmpty();
}

bool KeychainSecretStore::isWithdrawn() const
{
    return QFileInfo::exists(withdrawnMarkerPath());
}

void KeychainSecretStore::markWithdrawn()
{
    if (isWithdrawn())
        return;
    QDir().mkpath(QFileInfo(withdrawnMarkerPath()).absolutePath());
    QFile marker(withdrawnMarkerPath());
    if (!marker.open(QIODevice::WriteOnly))
        qWarning("Dayloom: the withdrawal of the saved sign-in could not be noted in %s: %s",
                 qPrintable(QDir::toNativeSeparators(withdrawnMarkerPath())), qPrintable(marker.errorString()));
}

void KeychainSecretStore::clearWithdrawn()
{
    QFile::remove(withdrawnMarkerPath());
}

QCoro::Task<KeychainSecretStore::KeyringAnswer> KeychainSecretStore::readKeyring()
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(m_key);
    co_await runJob(job);
    co_return KeyringAnswer{statusOf(job.error(), m_servicePresent), job.binaryData(), job.errorString()};
}

QCoro::Task<KeychainSecretStore::KeyringAnswer> KeychainSecretStore::writeKeyring(QByteArray secret)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(m_key);
    job.setBinaryData(secret);
    co_await runJob(job);
    co_return KeyringAnswer{statusOf(job.error(), m_servicePresent), QByteArray(), job.errorString()};
}

QCoro::Task<KeychainSecretStore::KeyringAnswer> KeychainSecretStore::removeFromKeyring()
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(m_key);
    co_await runJob(job);
    co_return KeyringAnswer{statusOf(job.error(), m_servicePresent), QByteArray(), job.errorString()};
}

SecretStore::ReadResult KeychainSecretStore::readFallbackFile()
{
    QFile file(m_fallbackFilePath);
    if (!file.exists())
        return ReadResult::nothing();
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::failed(QCoreApplication::translate("SecretStore", "The file %1 couldn’t be read: %2")
                                          .arg(m_fallbackFilePath, file.errorString()));
    return ReadResult::found(file.readAll());
}

std::optional<QString> KeychainSecretStore::writeFallbackFile(const QByteArray &secret)
{
    const auto failure = [this](const QString &reason) {
        return QCoreApplication::translate("SecretStore",
                                           "No keyring is available and the file %1 couldn’t be written: %2")
                .arg(m_fallbackFilePath, reason);
    };
    if (!QDir().mkpath(QFileInfo(m_fallbackFilePath).absolutePath()))
        return failure(QCoreApplication::translate("SecretStore", "its folder couldn’t be created"));
    QSaveFile file(m_fallbackFilePath);
    if (!file.open(QIODevice::WriteOnly))
        return failure(file.errorString());
    // Owner-only before the first byte goes in; the new file then replaces the old one at once.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return failure(QStringLiteral("its permissions couldn’t be restricted"));
    }
    if (file.write(secret) != secret.size() || !file.commit())
        return failure(file.errorString());
    return std::nullopt;
}

void KeychainSecretStore::removeFallbackFile()
{
    QFile::remove(m_fallbackFilePath);
}

void KeychainSecretStore::warnAboutFallbackFile()
{
    if (std::exchange(m_warned, true))
        return;
    qWarning("No keyring (Secret Service) is available, so the secret is stored in the file %s, readable only by you.",
             qPrintable(QDir::toNativeSeparators(m_fallbackFilePath)));
}
