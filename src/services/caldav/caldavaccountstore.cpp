/*
 * Keeps the online calendar accounts: it reads and writes them as a JSON array, signs in by trying
 * discovered servers in turn, and runs synchronisation passes that mirror each enabled calendar
 * into a folder of the calendar tree. Sign-in goes through signInNow, which asks about another
 * host before using it, and ends in addAccount, which stores the password and starts a first pass.
 * Passes go through syncAccount, whose per-account Runtime entry in m_runtime carries the running
 * and again flags, the last error, the last sync time and the cached password. Coroutines hold a
 * weak copy of m_alive and return after any await that finds it expired, so they touch no member
 * of a destroyed store.
 */
#include "caldavaccountstore.h"

#include "caldavcalendarsync.h"
#include "caldavfolderstate.h"
#include "calendar.h"
#include "networkreturn.h"
#include "uuid.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>

#include <vector>

namespace {

// Names of the small metadata files written into account and calendar folders; the calendar tree
// reads them to learn a folder's name, colour, type and whether it is read-only.
const QString kDisplayNameFile = QStringLiteral("displayname");
const QString kColourFile = QStringLiteral("color");
const QString kTypeFile = QStringLiteral("dayloom-type");
const QString kReadOnlyFile = QStringLiteral("dayloom-read-only");

// A folder name made of what a server or a user gave: no separators, not hidden, not empty.
QString safeFolderName(QString name)
{
    // Separators and NUL become underscores before the leading dots are stripped, so "../x"
    // becomes ".._x" and then "_x"; the name cannot climb out of the tree or hide itself.
    name.replace(u'/', u'_').replace(u'\\', u'_').replace(QChar(u'\0'), u'_');
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    name = name.trimmed();
    // An empty result falls back to "calendar", and longer names are cut to 80 characters.
    return name.isEmpty() ? QStringLiteral("calendar") : name.left(80);
}

// The identifier the calendar tree gives a folder name ("%" and "|" escaped).
QString identifierPart(QString name)
{
    // "%" is escaped before "|", so the "%" of a new "%7C" is not escaped again: "a|b%" becomes
    // "a|b%25" and then "a%7Cb%25". locate undoes the two steps in the opposite order.
    name.replace(u'%', QStringLiteral("%25"));
    name.replace(u'|', QStringLiteral("%7C"));
    return name;
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves any earlier content. A failure is logged and not reported to the caller.
void writeSmallFile(const QString &path, const QString &text)
{
    QSaveFile file(path);
    const QByteArray data = (text + u'\n').toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        qWarning("Could not write %s: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
}

// A pass of an earlier day, as after a restart, names its day too.
QString lastSyncedText(const QDateTime &when)
{
    // The time uses the app's calendar formatting. The comparison with today's date decides
    // whether the day is named too.
    const Calendar &calendar = Calendar::current();
    const Instant instant = Instant::fromDateTime(when);
    const QString time = calendar.formatTime(instant);
    if (when.date() == QDate::currentDate())
        //: %1 is a time of day.
        return CaldavAccountStore::tr("Last synchronised at %1").arg(time);
    //: The date format (of QLocale) of an earlier day's synchronisation: month and day.
    const QString day = calendar.format(instant, CaldavAccountStore::tr("MMM d"));
    //: %1 is a day, %2 a time of day.
    return CaldavAccountStore::tr("Last synchronised on %1 at %2").arg(day, time);
}

// Copies the discovered properties into a stored calendar. enabled keeps its default of true, so
// every discovered calendar starts out kept.
CaldavAccount::Calendar calendarFrom(const CaldavCalendarInfo &info, const QString &folderName)
{
    CaldavAccount::Calendar calendar;
    calendar.url = info.url;
    calendar.name = info.displayName;
    calendar.colour = info.colour;
    calendar.readOnly = info.isReadOnly;
    calendar.folderName = folderName;
    return calendar;
}

}

// The accounts are loaded before the timers start, so the first interval pass already sees them.
CaldavAccountStore::CaldavAccountStore(QString calendarRoot, QString accountsFile, SecretStoreFactory secrets,
                                       QObject *parent)
    : QObject(parent), m_root(std::move(calendarRoot)), m_accountsFile(std::move(accountsFile)), m_secrets(std::move(secrets))
{
    load();
    // The interval timer repeats every five minutes. The change timer is single-shot and is
    // restarted by noteLocalChange: with a 3000 ms delay, changes at 0 s and 2 s lead to one pass
    // at 5 s.
    m_intervalTimer.setInterval(interval);
    connect(&m_intervalTimer, &QTimer::timeout, this, &CaldavAccountStore::syncNow);
    m_intervalTimer.start();
    m_changeTimer.setSingleShot(true);
    m_changeTimer.setInterval(changeDelay);
    connect(&m_changeTimer, &QTimer::timeout, this, &CaldavAccountStore::syncNow);
    watchNetwork();
}

// A pass as soon as the network comes back, where the system reports it.
void CaldavAccountStore::watchNetwork()
{
    // The callback is tied to this object as context, and it starts a pass of every account.
    whenNetworkReturns(this, [this] { networkReturned(); });
}

CaldavAccountStore::~CaldavAccountStore() = default;

// ---- stored accounts

void CaldavAccountStore::load()
{
    // A missing or unopenable file simply leaves no accounts, as on a first start.
    QFile file(m_accountsFile);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // A file that is not a JSON array is copied aside before anything else happens. m_accounts
    // stays empty, so a later save replaces the original while the copy keeps the old text.
    if (!document.isArray()) {
        const QString aside = m_accountsFile + QStringLiteral(".unreadable");
        QFile::copy(m_accountsFile, aside);
        qWarning("The online calendar accounts in %s could not be read; the file was copied to %s.",
                 qUtf8Printable(m_accountsFile), qUtf8Printable(aside));
        return;
    }
    for (const QJsonValue &value : document.array()) {
        const QJsonObject object = value.toObject();
        CaldavAccount account;
        account.id = object.value(u"id").toString();
        account.server = QUrl(object.value(u"server").toString());
        account.userName = object.value(u"userName").toString();
        account.trustedFingerprint = object.value(u"trustedFingerprint").toString();
        account.home = QUrl(object.value(u"home").toString());
        // Folder names from the file are made safe again, so an edited file cannot point outside
        // the tree.
        account.folderName = safeFolderName(object.value(u"folder").toString());
        for (const QJsonValue &entry : object.value(u"calendars").toArray()) {
            const QJsonObject c = entry.toObject();
            CaldavAccount::Calendar calendar;
            calendar.url = QUrl(c.value(u"url").toString());
            calendar.name = c.value(u"name").toString();
            calendar.colour = c.value(u"colour").toString();
            calendar.readOnly = c.value(u"readOnly").toBool();
            // A missing "enabled" counts as true.
            calendar.enabled = c.value(u"enabled").toBool(true);
            calendar.folderName = safeFolderName(c.value(u"folder").toString());
            // Only calendars on the account's own host: the password goes nowhere else.
            if (calendar.url.host() == account.server.host())
                account.calendars.append(calendar);
        }
        // The calendars are parsed first, but an account without an id or with an invalid server
        // is dropped whole.
        if (account.id.isEmpty() || !account.server.isValid())
            continue;
        m_accounts.append(account);
        // lastSynced is stored in UTC (see save) and turned back into local time. Only this
        // runtime field is restored; running, error and password start empty.
        const QDateTime lastSynced = QDateTime::fromString(object.value(u"lastSynced").toString(), Qt::ISODate);
        if (lastSynced.isValid())
            m_runtime[account.id].lastSynced = lastSynced.toLocalTime();
    }
}

void CaldavAccountStore::save()
{
    QJsonArray accounts;
    for (const CaldavAccount &account : std::as_const(m_accounts)) {
        QJsonArray calendars;
        for (const CaldavAccount::Calendar &calendar : account.calendars) {
            QJsonObject c;
            c.insert(u"url", calendar.url.toString());
            c.insert(u"name", calendar.name);
            c.insert(u"colour", calendar.colour);
            c.insert(u"readOnly", calendar.readOnly);
            c.insert(u"enabled", calendar.enabled);
            c.insert(u"folder", calendar.folderName);
            calendars.append(c);
        }
        QJsonObject object;
        object.insert(u"id", account.id);
        object.insert(u"server", account.server.toString());
        object.insert(u"userName", account.userName);
        object.insert(u"trustedFingerprint", account.trustedFingerprint);
        object.insert(u"home", account.home.toString());
        object.insert(u"folder", account.folderName);
        object.insert(u"calendars", calendars);
        // value() gives a default Runtime for an account never synchronised, whose invalid
        // lastSynced leaves the key out.
        const QDateTime lastSynced = m_runtime.value(account.id).lastSynced;
        if (lastSynced.isValid())
            object.insert(u"lastSynced", lastSynced.toUTC().toString(Qt::ISODate));
        accounts.append(object);
    }
    // The directory of the accounts file is created first, because QSaveFile cannot create it.
    QDir().mkpath(QFileInfo(m_accountsFile).absolutePath());
    QSaveFile file(m_accountsFile);
    const QByteArray data = QJsonDocument(accounts).toJson();
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        qWarning("Could not keep the online calendar accounts in %s: %s", qUtf8Printable(m_accountsFile),
                 qUtf8Printable(file.errorString()));
}

// The returned pointer points into m_accounts and becomes invalid once that list changes, for
// example through append or removeIf.
CaldavAccount *CaldavAccountStore::find(const QString &accountId)
{
    for (CaldavAccount &account : m_accounts) {
        if (account.id == accountId)
            return &account;
    }
    return nullptr;
}

QString CaldavAccountStore::calendarFolder(const CaldavAccount &account, int calendarIndex) const
{
    // QList::value gives a default Calendar for an index out of range, whose empty folderName
    // leaves the path at the account's folder.
    return QDir(m_root).filePath(account.folderName + u'/' + account.calendars.value(calendarIndex).folderName);
}

QString CaldavAccountStore::calendarIdentifier(const CaldavAccount &account, int calendarIndex) const
{
    // Each part is escaped separately, so the "/" between them is the only unescaped separator.
    // Folder names cannot contain "/" because safeFolderName replaced it.
    return identifierPart(account.folderName) + u'/' + identifierPart(account.calendars.value(calendarIndex).folderName);
}

QString CaldavAccountStore::uniqueFolderName(const QString &wanted, const QStringList &taken) const
{
    QString name = safeFolderName(wanted);
    // The comparison ignores case. With wanted "Work" and taken ["work", "Work 2"], the loop tries
    // "Work", then "Work 2", and returns "Work 3". The suffix is added after the 80-character cut.
    for (int n = 2; taken.contains(name, Qt::CaseInsensitive); ++n)
        name = safeFolderName(wanted) + u' ' + QString::number(n);
    return name;
}

// The metadata files the calendar tree reads: the account folder is an online source, each
// calendar folder carries its name, colour and whether it is read-only.
void CaldavAccountStore::prepareFolders(const CaldavAccount &account)
{
    const QString source = QDir(m_root).filePath(account.folderName);
    QDir().mkpath(source);
    // The account folder is marked as a "caldav" source on every call, before the calendar folders
    // are written.
    writeSmallFile(QDir(source).filePath(kTypeFile), QStringLiteral("caldav"));
    for (int i = 0; i < account.calendars.size(); ++i) {
        const CaldavAccount::Calendar &calendar = account.calendars[i];
        // Disabled calendars get no folder metadata. Their existing folders are left as they are.
        if (!calendar.enabled)
            continue;
        const QDir folder(calendarFolder(account, i));
        QDir().mkpath(folder.path());
        writeSmallFile(folder.filePath(kDisplayNameFile), calendar.name);
        if (!calendar.colour.isEmpty())
            writeSmallFile(folder.filePath(kColourFile), calendar.colour);
        // The read-only marker is an empty file, present or absent. Removing it makes a calendar
        // that became writable lose the marker.
        if (calendar.readOnly)
            writeSmallFile(folder.filePath(kReadOnlyFile), QString());
        else
            QFile::remove(folder.filePath(kReadOnlyFile));
    }
}

// ---- rows for the window

bool CaldavAccountStore::isSyncing() const
{
    // Any account with a pass in progress counts.
    return std::any_of(m_runtime.cbegin(), m_runtime.cend(), [](const Runtime &r) { return r.running; });
}

QString CaldavAccountStore::syncError() const
{
    for (const CaldavAccount &account : m_accounts) {
        // Accounts are visited in list order, so the first failed account that is not running is
        // reported. An account that is running hides its old error.
        const Runtime runtime = m_runtime.value(account.id);
        if (!runtime.running && !runtime.error.isEmpty())
            return account.userName + u'@' + account.server.host() + QStringLiteral(": ") + runtime.error;
    }
    return {};
}

QVariantList CaldavAccountStore::accountRows() const
{
    QVariantList rows;
    for (const CaldavAccount &account : m_accounts) {
        const Runtime runtime = m_runtime.value(account.id);
        QVariantList calendars;
        QVariantList conflicts;
        for (int i = 0; i < account.calendars.size(); ++i) {
            const CaldavAccount::Calendar &calendar = account.calendars[i];
            calendars.append(QVariantMap{{QStringLiteral("name"), calendar.name},
                                         {QStringLiteral("colour"), calendar.colour},
                                         {QStringLiteral("readOnly"), calendar.readOnly},
                                         {QStringLiteral("enabled"), calendar.enabled}});
            if (!calendar.enabled)
                continue;
            // The folder state is read from disk on each call, and only for enabled calendars.
            // That state provides the conflicts listed.
            const CaldavFolderState state = CaldavFolderState::load(calendarFolder(account, i));
            for (auto it = state.conflicts.cbegin(); it != state.conflicts.cend(); ++it) {
                // Only DeletedOnServer gets its own text; every other kind is shown as changed at
                // both ends.
                const bool deleted = it->kind == CaldavConflict::Kind::DeletedOnServer;
                conflicts.append(QVariantMap{
                        {QStringLiteral("calendarIndex"), i},
                        {QStringLiteral("fileName"), it.key()},
                        {QStringLiteral("title"), it->summary.isEmpty() ? it.key() : it->summary},
                        {QStringLiteral("text"), deleted ? deletedOnServerText() : changedOnBothText()}});
            }
        }
        // The status is chosen in a fixed order: running, then the last error, then the last sync
        // time, then never synchronised.
        QString status;
        if (runtime.running)
            status = tr("Synchronising…");
        else if (!runtime.error.isEmpty())
            status = runtime.error;
        else if (runtime.lastSynced.isValid())
            status = lastSyncedText(runtime.lastSynced);
        else
            status = tr("Not synchronised yet");
        rows.append(QVariantMap{{QStringLiteral("accountId"), account.id},
                                {QStringLiteral("title"), QString(account.userName + u'@' + account.server.host())},
                                {QStringLiteral("server"), account.server.toDisplayString()},
                                {QStringLiteral("status"), status},
                                {QStringLiteral("statusIsError"), !runtime.running && !runtime.error.isEmpty()},
                                {QStringLiteral("calendars"), calendars},
                                {QStringLiteral("conflicts"), conflicts}});
    }
    return rows;
}

// ---- signing in

void CaldavAccountStore::setSignIn(bool signingIn, QString error, QString fingerprint)
{
    m_signingIn = signingIn;
    m_signInError = std::move(error);
    m_untrustedFingerprint = std::move(fingerprint);
    // Every change of sign-in state drops a pending question about another host.
    // askAboutServiceHost sets the question again after clearing the other fields.
    m_serviceHostQuestion.clear();
    emit signInChanged();
}

void CaldavAccountStore::askAboutServiceHost(const QString &domain, const QString &host)
{
    // The pair is remembered, so that signInAtServiceHost can turn exactly this question into
    // consent.
    m_askedServiceHost = {domain, host};
    m_signingIn = false;
    m_signInError.clear();
    m_untrustedFingerprint.clear();
    //: %1: the domain the user entered; %2: the server that domain names for its calendars.
    m_serviceHostQuestion = tr("%1 says its calendars are at %2. Sign in there?").arg(domain, host);
    emit signInChanged();
}

bool CaldavAccountStore::mayUseServiceHost(const QString &typed, const CaldavServerCandidate &candidate) const
{
    // Candidates that need no consent, such as the host that was typed, always pass.
    if (!candidate.needsConsent)
        return true;
    const auto &[domain, host] = m_acceptedServiceHost;
    // Consent counts only for the same typed domain and for the same host, compared without regard
    // to case. An agreement given for one domain does not carry over to another.
    return domain == caldavServiceDomain(typed) && host.compare(candidate.server.host(), Qt::CaseInsensitive) == 0;
}

void CaldavAccountStore::clearSignInError()
{
    // Dismissing an error also drops the trusted fingerprint and the host consent, so the next
    // sign-in asks again.
    m_pendingTrust.clear();
    m_acceptedServiceHost = {};
    setSignIn(m_signingIn, QString());
}

void CaldavAccountStore::signIn(const QString &server, const QString &userName, const QString &password)
{
    // The coroutine runs on its own. Its result only matters to callers that await signInNow
    // directly.
    [[maybe_unused]] auto running = signInNow(server, userName, password);
}

void CaldavAccountStore::trustCertificateAndSignIn(const QString &server, const QString &userName, const QString &password)
{
    // The fingerprint that was just refused becomes the one trusted for the next attempt and is
    // carried into the new account.
    m_pendingTrust = m_untrustedFingerprint;
    signIn(server, userName, password);
}

void CaldavAccountStore::signInAtServiceHost(const QString &server, const QString &userName, const QString &password)
{
    // Consent is given for the host last asked about, not for whatever the next lookup finds.
    m_acceptedServiceHost = m_askedServiceHost;
    signIn(server, userName, password);
}

namespace {

// A server that could not be reached or is no CalDAV server: the next candidate may be. A
// refused password or certificate would be refused the same way elsewhere, so it ends the search.
bool triesNextServer(DavFailure::Kind kind)
{
    // Only Network and Protocol failures move on to the next candidate. Any other kind stops the
    // search.
    return kind == DavFailure::Kind::Network || kind == DavFailure::Kind::Protocol;
}

DavFailure noServerFailure()
{
    // This message is used only when there were no candidates and no failure was recorded.
    return DavFailure{DavFailure::Kind::Network, CaldavAccountStore::tr("No server to sign in to."), {}};
}

}

// Tries the servers the typed domain names in DNS, then the typed address, until one shows the
// user's calendars. A server on another host than the one typed is asked about first: nothing
// is sent there before the user agrees.
QCoro::Task<bool> CaldavAccountStore::signInNow(QString server, QString userName, QString password)
{
    // A second sign-in while one runs is ignored and answers false.
    if (m_signingIn)
        co_return false;
    if (!DavConnection::serverUrl(server).isValid()) {
        setSignIn(false, tr("Enter the server's address, such as cloud.example.org."));
        co_return false;
    }
    setSignIn(true, QString());
    // The lookup and each discovery are awaited, and the store may be destroyed meanwhile. Every
    // await is followed by a check of this weak pointer.
    const std::weak_ptr<char> alive = m_alive;
    const QList<CaldavServerCandidate> candidates = co_await caldavServerCandidates(*m_serviceLookup, server);
    if (alive.expired())
        co_return false;
    std::optional<DavFailure> failure;
    for (const CaldavServerCandidate &candidate : candidates) {
        // The search stops at the first candidate that needs consent and has none, before any
        // request goes to it. The user's answer restarts the whole sign-in.
        if (!mayUseServiceHost(server, candidate)) {
            askAboutServiceHost(caldavServiceDomain(server).value_or(server), candidate.server.host());
            co_return false;
        }
        DavConnection connection(m_network, candidate.server, userName, password);
        connection.setTrustedFingerprint(m_pendingTrust);
        CaldavDiscoveryResult found = co_await discoverCalendars(connection);
        if (alive.expired())
            co_return false;
        if (auto *discovery = std::get_if<CaldavDiscovery>(&found))
            co_return co_await addAccount(candidate.server, std::move(*discovery), userName, password);
        const DavFailure failed = std::get<DavFailure>(found);
        // The first failure is kept unless a later one ends the search. With a network failure on
        // the first server and a refused password on the second, the password failure is shown and
        // the loop breaks.
        if (!failure || !triesNextServer(failed.kind))
            failure = failed; // the first failure tells most, unless a later one ends the search
        if (!triesNextServer(failed.kind))
            break;
    }
    if (!failure)
        failure = noServerFailure();
    // A fingerprint is handed on only for certificate failures, which lets the window offer to
    // trust it.
    setSignIn(false, failure->message, failure->kind == DavFailure::Kind::Certificate ? failure->fingerprint : QString());
    co_return false;
}

QCoro::Task<bool> CaldavAccountStore::addAccount(QUrl url, CaldavDiscovery discovery, QString userName, QString password)
{
    // An account id is made freshly for each sign-in, so signing in twice to the same server gives
    // two accounts.
    const std::weak_ptr<char> alive = m_alive;
    CaldavAccount account;
    account.id = Uuid::create();
    account.server = url;
    account.userName = userName;
    account.trustedFingerprint = m_pendingTrust;
    account.home = discovery.home;
    // The account folder must differ from every folder already under the root, including ones not
    // made by this store.
    QStringList taken = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    account.folderName = uniqueFolderName(userName + u'@' + url.host(), taken);
    QStringList calendarNames;
    for (const CaldavCalendarInfo &info : discovery.calendars) {
        // A calendar's folder is named after the second-last part of its URL path:
        // "/dav/cal/work/" gives "work". Names only need to be unique within this account.
        const QString folder = uniqueFolderName(info.url.path().section(u'/', -2, -2), calendarNames);
        calendarNames.append(folder);
        account.calendars.append(calendarFrom(info, folder));
    }
    // Trust and consent are used up by this sign-in and do not carry over to the next one.
    m_pendingTrust.clear();
    m_acceptedServiceHost.first.clear();
    m_acceptedServiceHost.second.clear();

    // The password is written to the secret store under the new id. If that fails, the account is
    // still added and the password is cached in m_runtime for this session only.
    std::unique_ptr<SecretStore> secrets = m_secrets(account.id);
    const SecretStore::WriteResult stored = co_await secrets->write(password.toUtf8());
    if (alive.expired())
        co_return false;
    if (!stored.isStored())
        qWarning("The password of %s is kept for this session only: %s", qUtf8Printable(account.folderName),
                 qUtf8Printable(stored.message));
    // The cached password lets the first pass skip reading the secret store.
    m_runtime[account.id].password = password;
    m_accounts.append(account);
    save();
    // Folders and their metadata exist before the window is told to show the calendars.
    prepareFolders(account);
    for (int i = 0; i < account.calendars.size(); ++i) {
        if (m_calendarShown)
            m_calendarShown(calendarIdentifier(account, i), true);
    }
    setSignIn(false, QString());
    emit accountsChanged();
    emit signedIn();
    // The first pass is awaited, so signInNow answers only after it ends.
    co_await syncAccount(account.id);
    co_return true;
}

// ---- removing and choosing

void CaldavAccountStore::removeAccount(const QString &accountId)
{
    const CaldavAccount *account = find(accountId);
    if (!account)
        return;
    // The account is copied first, because removeIf below invalidates the pointer returned by
    // find.
    const CaldavAccount removed = *account;
    for (int i = 0; i < removed.calendars.size(); ++i) {
        if (m_calendarShown)
            m_calendarShown(calendarIdentifier(removed, i), false);
    }
    m_accounts.removeIf([&](const CaldavAccount &a) { return a.id == accountId; });
    // A pass still running for this account sees that find fails and returns without writing to
    // m_runtime again.
    m_runtime.remove(accountId);
    save();
    // The check keeps an empty name from turning the path into the tree's root, which would then
    // be deleted.
    if (!removed.folderName.isEmpty())
        QDir(QDir(m_root).filePath(removed.folderName)).removeRecursively();
    // The secret store is moved into the coroutine's parameter, so it lives until its removal
    // finishes. Nothing waits for that removal.
    [[maybe_unused]] auto forget = [](std::unique_ptr<SecretStore> secrets) -> QCoro::Task<> {
        co_await secrets->remove();
    }(m_secrets(accountId));
    m_notice = tr("%1 was removed from this computer. Its calendars on the server are unchanged.")
                       .arg(removed.userName + u'@' + removed.server.host());
    emit noticeChanged();
    emit accountsChanged();
}

void CaldavAccountStore::setCalendarEnabled(const QString &accountId, int calendarIndex, bool enabled)
{
    CaldavAccount *account = find(accountId);
    // Unknown accounts, indices out of range and requests that change nothing all return without
    // effect.
    if (!account || calendarIndex < 0 || calendarIndex >= account->calendars.size()
        || account->calendars[calendarIndex].enabled == enabled)
        return;
    // Turning a calendar off stops its synchronisation and hides it; its folder stays, so
    // nothing changed here and not yet uploaded is lost.
    account->calendars[calendarIndex].enabled = enabled;
    // The change is saved before the folders are prepared or the window is told.
    save();
    if (enabled)
        prepareFolders(*account);
    if (m_calendarShown)
        m_calendarShown(calendarIdentifier(*account, calendarIndex), enabled);
    emit accountsChanged();
    // Enabling starts a pass of every account, so the new calendar gets its content.
    if (enabled)
        syncNow();
}

void CaldavAccountStore::keepServerVersion(const QString &accountId, int calendarIndex, const QString &fileName)
{
    const CaldavAccount *account = find(accountId);
    // The file name is checked with CaldavFiles::isItemFileName before any folder is touched.
    if (!account || !CaldavFiles::isItemFileName(fileName))
        return;
    // A failure message is shown as the account's error until the next pass overwrites it.
    if (auto failed = CaldavFolderState::keepServerVersion(calendarFolder(*account, calendarIndex), fileName))
        m_runtime[accountId].error = *failed;
    emit accountsChanged();
}

void CaldavAccountStore::keepThisComputersVersion(const QString &accountId, int calendarIndex, const QString &fileName)
{
    const CaldavAccount *account = find(accountId);
    if (!account || !CaldavFiles::isItemFileName(fileName))
        return;
    if (auto failed = CaldavFolderState::keepLocalVersion(calendarFolder(*account, calendarIndex), fileName))
        m_runtime[accountId].error = *failed;
    emit accountsChanged();
    // The local version is kept and a pass starts at once to upload it. Keeping the server's
    // version starts no pass.
    syncNow();
}

std::optional<CaldavAccountStore::ItemLocation> CaldavAccountStore::locate(const QString &itemIdentifier) const
{
    for (const CaldavAccount &account : m_accounts) {
        for (int i = 0; i < account.calendars.size(); ++i) {
            const QString prefix = calendarIdentifier(account, i) + u'/';
            // Disabled calendars are skipped, so their items are never located.
            if (!account.calendars[i].enabled || !itemIdentifier.startsWith(prefix))
                continue;
            QString fileName = itemIdentifier.mid(prefix.size());
            // This undoes identifierPart: "%7C" is decoded before "%25", so "a%7Cb%25" becomes
            // "a|b%25" and then "a|b%".
            fileName.replace(QStringLiteral("%7C"), QStringLiteral("|")).replace(QStringLiteral("%25"), QStringLiteral("%"));
            // A name that does not pass isItemFileName ends the search, and no other calendar is
            // tried.
            if (!CaldavFiles::isItemFileName(fileName))
                return std::nullopt;
            return ItemLocation{account.id, i, fileName};
        }
    }
    return std::nullopt;
}

// Only an item whose server version is in the calendar can be open in the editor, so the offer
// is always that of an item changed at both ends; its aside copy is what marks it.
std::optional<QString> CaldavAccountStore::conflictOffer(const QString &itemIdentifier) const
{
    const auto item = locate(itemIdentifier);
    if (!item)
        return std::nullopt;
    // Dereferencing the search result relies on locate having just found this account in
    // m_accounts.
    const CaldavAccount &account = *std::find_if(m_accounts.cbegin(), m_accounts.cend(),
                                                 [&](const CaldavAccount &a) { return a.id == item->accountId; });
    const QString aside = QDir(calendarFolder(account, item->calendarIndex))
                                  .filePath(CaldavFolderState::kConflictFolderName + u'/' + item->fileName);
    // The conflict is shown only while a copy of the file exists in the calendar's conflict
    // folder.
    return QFileInfo::exists(aside) ? std::optional<QString>(changedOnBothText()) : std::nullopt;
}

void CaldavAccountStore::settleConflict(const QString &itemIdentifier, bool keepServer)
{
    const auto item = locate(itemIdentifier);
    if (!item)
        return;
    if (keepServer)
        keepServerVersion(item->accountId, item->calendarIndex, item->fileName);
    else
        keepThisComputersVersion(item->accountId, item->calendarIndex, item->fileName);
}

// ---- passes

void CaldavAccountStore::noteLocalChange()
{
    // With no accounts, local changes start no timer. Each change restarts the delay.
    if (!m_accounts.isEmpty())
        m_changeTimer.start();
}

void CaldavAccountStore::syncNow()
{
    for (const CaldavAccount &account : std::as_const(m_accounts)) {
        // Each account's pass is started without waiting for the others.
        [[maybe_unused]] auto running = syncAccount(account.id);
    }
}

QCoro::Task<> CaldavAccountStore::syncAllNow()
{
    std::vector<QCoro::Task<>> passes;
    // All passes start before any is awaited, so they run side by side. The loop then waits for
    // each one in turn.
    for (const CaldavAccount &account : std::as_const(m_accounts))
        passes.push_back(syncAccount(account.id));
    for (auto &pass : passes)
        co_await pass;
}

QCoro::Task<std::optional<QString>> CaldavAccountStore::passwordOf(QString accountId)
{
    // A password cached from sign-in or an earlier pass is used without asking the secret store.
    if (auto known = m_runtime.value(accountId).password)
        co_return known;
    std::unique_ptr<SecretStore> secrets = m_secrets(accountId);
    const SecretStore::ReadResult read = co_await secrets->read();
    // A value that could not be read becomes nullopt, and syncAccount then reports the keyring
    // error.
    if (!read.value)
        co_return std::nullopt;
    co_return QString::fromUtf8(*read.value);
}

// One pass over the account's chosen calendars; a pass asked for meanwhile runs once more after.
QCoro::Task<> CaldavAccountStore::syncAccount(QString accountId)
{
    // A request made while a pass runs only sets again. With three requests during one pass,
    // exactly one more pass follows.
    if (m_runtime[accountId].running) {
        m_runtime[accountId].again = true;
        co_return;
    }
    m_runtime[accountId].running = true;
    emit accountsChanged();
    const std::weak_ptr<char> alive = m_alive;
    do {
        // again is cleared at the start of each round, so requests made during the round cause one
        // more.
        m_runtime[accountId].again = false;
        const std::optional<QString> password = co_await passwordOf(accountId);
        // The account is looked up again after the await, because it may have been removed while
        // the password was being read.
        const CaldavAccount *found = alive.expired() ? nullptr : find(accountId);
        if (!found)
            co_return; // removed meanwhile
        // Working on a copy keeps the loop valid if m_accounts changes during the awaits below.
        const CaldavAccount account = *found;
        if (!password) {
            m_runtime[accountId].error = tr("The password of this account could not be read from the keyring.");
            // break still reaches the code that clears running, so the account can start later
            // passes.
            break;
        }
        m_runtime[accountId].password = password;
        prepareFolders(account);
        DavConnection connection(m_network, account.server, account.userName, *password);
        connection.setTrustedFingerprint(account.trustedFingerprint);
        QString error;
        for (int i = 0; i < account.calendars.size(); ++i) {
            if (!account.calendars[i].enabled)
                continue;
            // Each enabled calendar gets its own sync over the shared connection, and they run one
            // after another.
            CaldavCalendarSync sync(connection, account.calendars[i].url, calendarFolder(account, i),
                                    account.calendars[i].readOnly);
            const CaldavPassReport report = co_await sync.run();
            if (alive.expired() || !find(accountId))
                co_return;
            if (report.failure) {
                error = report.failure->message;
                // A Protocol failure affects only its own calendar, so the loop continues. Any
                // other kind stops the remaining calendars; in both cases the last message is
                // kept.
                if (report.failure->kind != DavFailure::Kind::Protocol)
                    break; // the same would stop every other calendar of the account
            }
        }
        // The error is replaced even when empty, which clears an earlier failure after a clean
        // pass.
        m_runtime[accountId].error = error;
        if (error.isEmpty()) {
            m_runtime[accountId].lastSynced = QDateTime::currentDateTime();
            save(); // kept with the account, for the settings after a restart
        }
    } while (m_runtime[accountId].again);
    // running is cleared only once no further round was asked for.
    m_runtime[accountId].running = false;
    emit accountsChanged();
}
