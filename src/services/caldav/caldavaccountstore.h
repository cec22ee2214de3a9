#pragma once

#include "caldavdiscovery.h"
#include "secretstore.h"
#include "servicelookup.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <memory>

// One online calendar account and the calendars chosen from it.
struct CaldavAccount
{
    struct Calendar
    {
        QUrl url;
        QString name;
        QString colour;
        bool readOnly = false;
        bool enabled = true;
        QString folderName; // inside the account's folder of the calendar tree
    };
    QString id;
    QUrl server;
    QString userName;
    QString trustedFingerprint; // of a certificate the user chose to trust
    QUrl home;
    QString folderName; // the account's folder in the calendar tree
    QList<Calendar> calendars;
};

// The online calendar accounts: signing in (discovery), the calendars each one offers and which
// are kept on this computer, and their synchronisation. Each chosen calendar is a folder of the
// calendar tree (<root>/<account>/<calendar>), which the calendars on this computer read and
// write like any other; passes run at start, every 5 minutes, shortly after a change in the
// tree, when the network comes back and on "Sync Now", one account never waiting for another.
// Passwords live in the secret store (the desktop keyring), one entry per account.
class CaldavAccountStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList accounts READ accountRows NOTIFY accountsChanged)
    Q_PROPERTY(bool isSigningIn READ isSigningIn NOTIFY signInChanged)
    Q_PROPERTY(QString signInError READ signInError NOTIFY signInChanged)
    Q_PROPERTY(QString untrustedFingerprint READ untrustedFingerprint NOTIFY signInChanged)
    // Set when the domain typed names its calendars on another host: the question to put to the
    // user before the password goes there.
    Q_PROPERTY(QString serviceHostQuestion READ serviceHostQuestion NOTIFY signInChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY accountsChanged)
    // The first account whose last pass failed, as "<account>: <error>"; empty when none did.
    Q_PROPERTY(QString syncError READ syncError NOTIFY accountsChanged)

public:
    using SecretStoreFactory = std::function<std::unique_ptr<SecretStore>(const QString &accountId)>;
    // Told when a calendar's folder starts or stops being kept, with its identifier in the
    // calendar tree ("<account>/<calendar>"), so that the window shows or hides it.
    using CalendarShown = std::function<void(const QString &calendarId, bool shown)>;

    // A conflict's text in the account's list and in the editor, in the user's language.
    static QString changedOnBothText() { return tr("This event was changed on the server and here"); }
    static QString deletedOnServerText() { return tr("This event was deleted on the server and changed here"); }

    static constexpr std::chrono::milliseconds interval{5 * 60 * 1000};
    static constexpr std::chrono::milliseconds changeDelay{3000};

    CaldavAccountStore(QString calendarRoot, QString accountsFile, SecretStoreFactory secrets, QObject *parent = nullptr);
    ~CaldavAccountStore() override;

    void setCalendarShown(CalendarShown shown) { m_calendarShown = std::move(shown); }
    void setChangeDelay(std::chrono::milliseconds delay) { m_changeTimer.setInterval(delay); }
    // How a bare domain typed at sign-in is looked up in DNS; the system's resolver by default.
    void setServiceLookup(std::unique_ptr<ServiceLookup> lookup) { m_serviceLookup = std::move(lookup); }

    const QList<CaldavAccount> &accounts() const { return m_accounts; }
    QVariantList accountRows() const;
    bool isSigningIn() const { return m_signingIn; }
    QString signInError() const { return m_signInError; }
    QString untrustedFingerprint() const { return m_untrustedFingerprint; }
    QString serviceHostQuestion() const { return m_serviceHostQuestion; }
    QString notice() const { return m_notice; }
    bool isSyncing() const;
    QString syncError() const;

    // Signs in and adds the account with every calendar it offers; the error shows otherwise.
    Q_INVOKABLE void signIn(const QString &server, const QString &userName, const QString &password);
    QCoro::Task<bool> signInNow(QString server, QString userName, QString password);
    // Signs in again with the certificate that was refused, now trusted for this account.
    Q_INVOKABLE void trustCertificateAndSignIn(const QString &server, const QString &userName, const QString &password);
    // Signs in again, now agreeing to the other host the domain named.
    Q_INVOKABLE void signInAtServiceHost(const QString &server, const QString &userName, const QString &password);
    Q_INVOKABLE void clearSignInError();
    // Removes this computer's copies of the account's calendars and its password; the server
    // keeps everything.
    Q_INVOKABLE void removeAccount(const QString &accountId);
    Q_INVOKABLE void setCalendarEnabled(const QString &accountId, int calendarIndex, bool enabled);
    Q_INVOKABLE void syncNow();
    Q_INVOKABLE void keepServerVersion(const QString &accountId, int calendarIndex, const QString &fileName);
    Q_INVOKABLE void keepThisComputersVersion(const QString &accountId, int calendarIndex, const QString &fileName);

    // The conflict of an item of a kept calendar, named by its identifier in the calendar tree
    // ("<account>/<calendar>/<file>"): what to tell the user, or nothing. Settling it answers as
    // the settings row does.
    std::optional<QString> conflictOffer(const QString &itemIdentifier) const;
    void settleConflict(const QString &itemIdentifier, bool keepServerVersion);

    // Runs a pass of every account now; answers when all have ended.
    QCoro::Task<> syncAllNow();
    // A change in the calendar tree: a pass follows once changes have been quiet a while.
    void noteLocalChange();
    void networkReturned() { syncNow(); }

    // The folder of a calendar in the tree.
    QString calendarFolder(const CaldavAccount &account, int calendarIndex) const;
    QString calendarIdentifier(const CaldavAccount &account, int calendarIndex) const;

signals:
    void accountsChanged();
    void signedIn(); // an account was added
    void signInChanged();
    void noticeChanged();

private:
    struct Runtime
    {
        bool running = false;
        bool again = false;
        QString error;
        QDateTime lastSynced;
        std::optional<QString> password;
    };

    QCoro::Task<> syncAccount(QString accountId);
    QCoro::Task<std::optional<QString>> passwordOf(QString accountId);
    void load();
    void watchNetwork();
    void save();
    void prepareFolders(const CaldavAccount &account);
    void setSignIn(bool signingIn, QString error, QString fingerprint = {});
    void askAboutServiceHost(const QString &domain, const QString &host);
    bool mayUseServiceHost(const QString &typed, const CaldavServerCandidate &candidate) const;
    QCoro::Task<bool> addAccount(QUrl server, CaldavDiscovery discovery, QString userName, QString password);
    CaldavAccount *find(const QString &accountId);
    struct ItemLocation
    {
        QString accountId;
        int calendarIndex = -1;
        QString fileName;
    };
    std::optional<ItemLocation> locate(const QString &itemIdentifier) const;
    QString uniqueFolderName(const QString &wanted, const QStringList &taken) const;

    QString m_root;
    QString m_accountsFile;
    SecretStoreFactory m_secrets;
    CalendarShown m_calendarShown;
    QNetworkAccessManager m_network;
    QList<CaldavAccount> m_accounts;
    QHash<QString, Runtime> m_runtime;
    QTimer m_intervalTimer;
    QTimer m_changeTimer;
    bool m_signingIn = false;
    QString m_signInError;
    QString m_untrustedFingerprint;
    QString m_pendingTrust; // the fingerprint the user agreed to for the next sign-in
    std::unique_ptr<ServiceLookup> m_serviceLookup = std::make_unique<DnsServiceLookup>();
    QString m_serviceHostQuestion;
    std::pair<QString, QString> m_askedServiceHost;    // domain and host of the question
    std::pair<QString, QString> m_acceptedServiceHost; // those the user agreed to
    QString m_notice;
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};
