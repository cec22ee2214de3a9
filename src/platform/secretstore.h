#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// One secret value (the Google sign-in's refresh token and user record), read, replaced and
// removed as a whole. Every operation runs on the main thread.
class SecretStore
{
public:
    // What a read found: the stored bytes, nothing, or the error that stopped it.
    struct ReadResult
    {
        std::optional<QByteArray> value; // set when something is stored
        std::optional<QString> error;    // set when the read failed

        static ReadResult found(QByteArray bytes) { return {std::move(bytes), std::nullopt}; }
        static ReadResult nothing() { return {}; }
        static ReadResult failed(QString message) { return {std::nullopt, std::move(message)}; }

        bool isNothing() const { return !value && !error; }
    };

    // How a write ended.
    struct WriteResult
    {
        enum class Kind {
            Stored,
            // A keyring exists but refused (locked, or its unlock prompt was dismissed): nothing
            // was stored, and nothing went to a file either. The caller may keep the secret in
            // memory for this run; the next write tries the keyring again.
            Refused,
            Failed,
        };
        Kind kind = Kind::Stored;
        QString message; // why, unless Stored

        static WriteResult stored() { return {}; }
        static WriteResult refused(QString why) { return {Kind::Refused, std::move(why)}; }
        static WriteResult failed(QString why) { return {Kind::Failed, std::move(why)}; }

        bool isStored() const { return kind == Kind::Stored; }
    };

    virtual ~SecretStore() = default;

    virtual QCoro::Task<ReadResult> read() = 0;
    // Replaces the stored value.
    virtual QCoro::Task<WriteResult> write(QByteArray secret) = 0;
    // Afterwards nothing is stored, and nothing can be read back even when this process ends
    // before the removal is confirmed; removing nothing is no error.
    virtual QCoro::Task<> remove() = 0;
};

// The secret in the desktop keyring (the Secret Service, through QtKeychain) under `service` and
// `key`. Only when no Secret Service exists on the session bus at all does the secret go to
// `fallbackFilePath` instead, a file only the user can read, with a warning on standard error.
// A keyring that exists but refuses (locked) gets the secret at a later write; nothing goes to
// the file meanwhile. Once the keyring works again, a secret left in the file moves into the
// keyring and the file is removed.
//
// A removal first deletes the file and leaves a marker beside it ("<fallback>.withdrawn"); the
// marker goes once the keyring confirms the deletion. While it exists, reads find nothing and
// retry the deletion, so a keyring that refused it (or a process that ended before it answered)
// cannot bring a withdrawn secret back.
class KeychainSecretStore final : public SecretStore
{
public:
    KeychainSecretStore(QString service, QString key, QString fallbackFilePath);

    QCoro::Task<ReadResult> read() override;
    QCoro::Task<WriteResult> write(QByteArray secret) override;
    QCoro::Task<> remove() override;

    QString fallbackFilePath() const { return m_fallbackFilePath; }
    QString withdrawnMarkerPath() const { return m_fallbackFilePath + QStringLiteral(".withdrawn"); }

    // Whether a Secret Service is on the session bus; decides between "refused" and "missing"
    // when the keyring reports an error. Tests replace it.
    using ServicePresence = std::function<bool()>;
    void setServicePresence(ServicePresence presence) { m_servicePresent = std::move(presence); }

private:
    struct KeyringAnswer;

    QCoro::Task<KeyringAnswer> readKeyring();
    QCoro::Task<KeyringAnswer> writeKeyring(QByteArray secret);
    QCoro::Task<KeyringAnswer> removeFromKeyring();
    ReadResult readFallbackFile();
    std::optional<QString> writeFallbackFile(const QByteArray &secret);
    void removeFallbackFile();
    void warnAboutFallbackFile();
    bool isWithdrawn() const;
    void markWithdrawn();
    void clearWithdrawn();
    QCoro::Task<bool> deleteWithdrawnFromKeyring();
    QCoro::Task<std::optional<bool>> keyringHoldsItem();

    QString m_service;
    QString m_key;
    QString m_fallbackFilePath;
    bool m_warned = false;
    ServicePresence m_servicePresent;
};
