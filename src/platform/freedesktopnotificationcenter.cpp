/*
 * Keeps scheduled notification requests and the permission answer in a JSON file and shows each
 * request through the session bus's notification service when its time comes. The constructor
 * loads the file, and every add or removal schedules one queued save. A single-shot timer, armed
 * only after the first deliverDueRequests(), wakes for the earliest request. Delivery takes due
 * requests out of the pending list, saves, and then presents them. The notification id that comes
 * back is remembered so that a click can be mapped back to its request. A file that cannot be read
 * is renamed aside. If the rename fails, the store stops writing.
 */
#include "freedesktopnotificationcenter.h"

#include "clock.h"
#include "setasidecopies.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <QCoro/QCoroDBusPendingCall>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");

// The themed sound the desktop plays for a new message; the closest the freedesktop sound names
// come to a default notification sound.
const QString kDefaultSoundName = QStringLiteral("message-new-instant");

// Used by the GetServerInformation probe in requestAuthorization(): five seconds without an answer
// counts as no service.
constexpr int kProbeTimeoutMs = 5000;
// The timer never sleeps longer than this, so that a changed wall clock or a suspended computer
// is noticed within a minute.
constexpr qint64 kLongestWaitMs = 60 * 1000;

struct AuthorizationName
{
    NotificationAuthorization value;
    const char *name;
};
// Shared by encode and decode. NotDetermined has no entry, so it is written as no "authorization"
// key, and a missing key decodes back to it.
constexpr AuthorizationName kAuthorizationNames[] = {
    {NotificationAuthorization::Denied, "denied"},
    {NotificationAuthorization::Authorized, "authorized"},
    {NotificationAuthorization::Provisional, "provisional"},
};

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// The length is passed explicitly, so a string holding NUL characters is written whole.
void writeString(JsonWriter &writer, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    writer.String(utf8.constData(), rapidjson::SizeType(utf8.size()), true);
}

// Produces, for example,
// {"authorization":"authorized","requests":[{"identifier":"a","title":"T","body":"B","sound":true,"fireTime":120.5}]},
// with fireTime in seconds.
QByteArray encode(NotificationAuthorization authorization, const QList<NotificationRequest> &requests)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    for (const AuthorizationName &entry : kAuthorizationNames) {
        if (entry.value == authorization) {
            writer.Key("authorization");
            writer.String(entry.name);
        }
    }
    writer.Key("requests");
    writer.StartArray();
    for (const NotificationRequest &request : requests) {
        writer.StartObject();
        writer.Key("identifier");
        writeString(writer, request.identifier);
        writer.Key("title");
        writeString(writer, request.title);
        writer.Key("body");
        writeString(writer, request.body);
        writer.Key("sound");
        writer.Bool(request.playsDefaultSound);
        writer.Key("fireTime");
        writer.Double(request.fireTime.seconds);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

// What a stored file holds; `problem` names the first thing that could not be read. Requests
// that can be read are kept even then.
struct StoredState
{
    NotificationAuthorization authorization = NotificationAuthorization::NotDetermined;
    QList<NotificationRequest> requests;
    QString problem;
};

// Only ever clears `ok`, so several calls can share one flag and any missing or non-string member
// fails them all.
QString stringMember(const rapidjson::Value &object, const char *key, bool &ok)
{
    const auto found = object.FindMember(key);
    if (found == object.MemberEnd() || !found->value.IsString()) {
        ok = false;
        return {};
    }
    return QString::fromUtf8(found->value.GetString(), qsizetype(found->value.GetStringLength()));
}

std::optional<NotificationRequest> decodeRequest(const rapidjson::Value &value)
{
    if (!value.IsObject())
        return std::nullopt;
    bool ok = true;
    NotificationRequest request;
    request.identifier = stringMember(value, "identifier", ok);
    request.title = stringMember(value, "title", ok);
    request.body = stringMember(value, "body", ok);
    const auto sound = value.FindMember("sound");
    const auto fireTime = value.FindMember("fireTime");
    // Also rejects an empty identifier. "fireTime" may be any JSON number; an integer such as 120
    // is read as 120.0.
    if (!ok || request.identifier.isEmpty() || sound == value.MemberEnd() || !sound->value.IsBool()
        || fireTime == value.MemberEnd() || !fireTime->value.IsNumber())
        return std::nullopt;
    request.playsDefaultSound = sound->value.GetBool();
    request.fireTime = Instant::fromSeconds(fireTime->value.GetDouble());
    return request;
}

StoredState decode(const QByteArray &bytes)
{
    StoredState state;
    rapidjson::Document document;
    // Full precision keeps fractional fire times exact across a save and load. Encoding validation
    // rejects bytes that are not valid UTF-8 as a parse error.
    document.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseValidateEncodingFlag>(bytes.constData(),
                                                                                               size_t(bytes.size()));
    // Nothing can be recovered: the state stays NotDetermined with no requests, and load() moves
    // the file aside.
    if (document.HasParseError()) {
        state.problem = QStringLiteral("not JSON: %1 at byte %2")
                                .arg(QString::fromUtf8(rapidjson::GetParseError_En(document.GetParseError())))
                                .arg(document.GetErrorOffset());
        return state;
    }
    if (!document.IsObject()) {
        state.problem = QStringLiteral("not a JSON object");
        return state;
    }
    // An unknown or non-string value is a problem, but reading goes on, so the requests are still
    // kept.
    if (const auto found = document.FindMember("authorization"); found != document.MemberEnd()) {
        const auto known = std::find_if(std::begin(kAuthorizationNames), std::end(kAuthorizationNames), [&](auto entry) {
            return found->value.IsString() && qstrcmp(found->value.GetString(), entry.name) == 0;
        });
        if (known != std::end(kAuthorizationNames))
            state.authorization = known->value;
        else
            state.problem = QStringLiteral("unknown \"authorization\"");
    }
    const auto requests = document.FindMember("requests");
    if (requests == document.MemberEnd() || !requests->value.IsArray()) {
        state.problem = QStringLiteral("no \"requests\" list");
        return state;
    }
    // Bad elements are skipped. The problem text is set only when empty, so the first problem
    // found, including an authorization one, is what gets reported.
    for (const rapidjson::Value &element : requests->value.GetArray()) {
        if (const auto request = decodeRequest(element))
            state.requests.append(*request);
        else if (state.problem.isEmpty())
            state.problem = QStringLiteral("a request lacks a field or has one of the wrong type");
    }
    return state;
}

// The start of the names of a store's unreadable copies: "notifications.unreadable".
QString asideStem(const QFileInfo &store)
{
    // "notifications.json" gives "notifications.unreadable". completeBaseName drops only the last
    // suffix.
    return store.completeBaseName() + QStringLiteral(".unreadable");
}

// "notifications.unreadable.json", or with a number when that name is taken.
QString unusedAsidePath(const QString &path)
{
    const QFileInfo info(path);
    const QString stem = info.dir().filePath(asideStem(info));
    QString candidate = stem + QStringLiteral(".json");
    // Numbering starts at 2. If the .json name and "-2" are taken, the result is
    // "notifications.unreadable-3.json".
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".json");
    return candidate;
}

bool isGranted(NotificationAuthorization authorization)
{
    // NotDetermined and Denied both count as not granted, so due requests are dropped without
    // being shown.
    return authorization == NotificationAuthorization::Authorized
            || authorization == NotificationAuthorization::Provisional;
}

}

FreedesktopNotificationCenter::FreedesktopNotificationCenter(const QString &storePath, QObject *parent,
                                                             const Clock *clock, const QDBusConnection &bus)
    : NotificationCenter(parent), m_storePath(storePath), m_clock(clock), m_bus(bus)
{
    // Single-shot because armTimer() restarts it after each delivery with a new wait. The precise
    // type keeps the wake close to the requested millisecond.
    m_deliveryTimer.setSingleShot(true);
    m_deliveryTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_deliveryTimer, &QTimer::timeout, this, &FreedesktopNotificationCenter::deliverDueRequests);
    // The slot signatures in these strings must match the slots' declared parameters, or the bus
    // signals are not delivered.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint)));
    // Loading does not arm the timer: overdue requests from the file wait for the first
    // deliverDueRequests().
    load();
}

FreedesktopNotificationCenter::~FreedesktopNotificationCenter()
{
    // A queued save would never run once the object is gone, so a scheduled one is done here.
    if (m_saveScheduled)
        save();
}

QString FreedesktopNotificationCenter::defaultStorePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            .filePath(QStringLiteral("notifications.json"));
}

const Clock &FreedesktopNotificationCenter::clock() const
{
    return m_clock ? *m_clock : Clock::shared();
}

QCoro::Task<QList<NotificationRequest>> FreedesktopNotificationCenter::pendingRequests()
{
    // QCoro 0.8 moves from a co_returned non-const lvalue, so the list is handed over as const.
    co_return std::as_const(m_pending);
}

void FreedesktopNotificationCenter::removePendingRequests(const QStringList &identifiers)
{
    const QSet<QString> doomed(identifiers.cbegin(), identifiers.cend());
    // removeIf returns how many requests went. When none matched, nothing is saved or re-armed.
    if (m_pending.removeIf([&](const NotificationRequest &r) { return doomed.contains(r.identifier); }) == 0)
        return;
    scheduleSave();
    armTimer();
}

QCoro::Task<bool> FreedesktopNotificationCenter::add(NotificationRequest request)
{
    // Rejected before anything is stored: an empty identifier would be dropped by decodeRequest on
    // the next load.
    if (request.identifier.isEmpty() || !std::isfinite(request.fireTime.seconds))
        co_return false;
    const auto same = std::find_if(m_pending.begin(), m_pending.end(),
                                   [&](const NotificationRequest &r) { return r.identifier == request.identifier; });
    // An existing identifier is replaced in place, keeping its place in the list, so add works as
    // add-or-replace.
    if (same != m_pending.end())
        *same = std::move(request);
    else
        m_pending.append(std::move(request));
    scheduleSave();
    // This does nothing until the first deliverDueRequests() has run.
    armTimer();
    co_return true;
}

QCoro::Task<NotificationAuthorization> FreedesktopNotificationCenter::authorizationStatus()
{
    co_return m_authorization;
}

QCoro::Task<bool> FreedesktopNotificationCenter::requestAuthorization()
{
    // The center may be destroyed while the probe is awaited; then nothing is set on it.
    QPointer<FreedesktopNotificationCenter> self(this);
    bool answered = false;
    // Without a bus connection, `answered` stays false and the answer is Denied.
    if (m_bus.isConnected()) {
        const QDBusPendingCall call = m_bus.asyncCall(
                QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetServerInformation")),
                kProbeTimeoutMs);
        const QDBusMessage reply = co_await call;
        answered = reply.type() == QDBusMessage::ReplyMessage;
    }
    if (self)
        setAuthorization(answered ? NotificationAuthorization::Authorized : NotificationAuthorization::Denied);
    co_return answered;
}

void FreedesktopNotificationCenter::setAuthorization(NotificationAuthorization authorization)
{
    // Unlike adds, a changed answer is written immediately, and that write also clears any
    // scheduled save.
    if (authorization == m_authorization)
        return;
    m_authorization = authorization;
    save();
}

void FreedesktopNotificationCenter::removeSetAsideCopies()
{
    const QFileInfo store(m_storePath);
    SetAsideCopies::removeAll(store.absolutePath(), asideStem(store));
}

void FreedesktopNotificationCenter::deliverDueRequests()
{
    // From here on, armTimer() schedules wakes.
    m_started = true;
    const Instant now = clock().now();
    QList<NotificationRequest> due;
    // Takes every request with fireTime <= now out of the pending list, whether or not it will be
    // shown.
    m_pending.removeIf([&](const NotificationRequest &r) {
        if (r.fireTime > now)
            return false;
        due.append(r);
        return true;
    });
    if (!due.isEmpty()) {
        // Written before showing, so that a crash cannot show a request twice.
        save();
        // Shown in time order; the stable sort keeps list order among requests with equal times.
        std::stable_sort(due.begin(), due.end(), [](const auto &a, const auto &b) { return a.fireTime < b.fireTime; });
        for (const NotificationRequest &request : std::as_const(due)) {
            // A request 13 hours late has secondsTo(now) = 46800, which is not below 43200, so it
            // is dropped without being shown. Without permission, every due request is dropped the
            // same way.
            if (isGranted(m_authorization) && request.fireTime.secondsTo(now) < kLatenessLimitSeconds)
                present(request);
        }
    }
    armTimer();
}

void FreedesktopNotificationCenter::armTimer()
{
    // Before the first delivery, no timer runs, so requests due at start-up are held.
    if (!m_started)
        return;
    if (m_pending.isEmpty()) {
        m_deliveryTimer.stop();
        return;
    }
    const auto earliest = std::min_element(m_pending.cbegin(), m_pending.cend(),
                                           [](const auto &a, const auto &b) { return a.fireTime < b.fireTime; });
    // Rounded up so the timer never fires early. If the earliest request is 90.2 s away, the wait
    // is 90200 ms, clamped to 60000. That wake finds nothing due and re-arms for 30200 ms. An
    // overdue request gives a negative wait, clamped to 0.
    const double waitMs = std::ceil(clock().now().secondsTo(earliest->fireTime) * 1000.0);
    m_deliveryTimer.start(int(std::clamp<double>(waitMs, 0.0, double(kLongestWaitMs))));
}

QCoro::Task<> FreedesktopNotificationCenter::present(NotificationRequest request)
{
    // These defaults apply when the application is not in front.
    NotificationPresentationOptions options = NotificationPresentation::Banner | NotificationPresentation::List
            | NotificationPresentation::Sound;
    // In front, the delegate decides. Without a delegate the options stay empty, and nothing is
    // shown.
    if (isApplicationInFront()) {
        QPointer<FreedesktopNotificationCenter> self(this);
        QPointer<NotificationCenterDelegate> delegate = this->delegate();
        // Not written as a conditional expression: GCC 12 miscompiles co_await inside one.
        options = {};
        if (delegate)
            options = co_await delegate->willPresent(request);
        // The center was destroyed during willPresent(); nothing may touch it now.
        if (!self)
            co_return;
    }
    // Sound alone is not enough: without a banner or list entry, nothing is sent.
    if (!options.testAnyFlags(NotificationPresentation::Banner | NotificationPresentation::List))
        co_return;
    // The sound plays only when both the request and the presentation options ask for it.
    const bool withSound = request.playsDefaultSound && options.testFlag(NotificationPresentation::Sound);
    const QDBusPendingCall call = m_bus.asyncCall(notifyCall(request, withSound));
    // Taken again because the center may be destroyed while the Notify reply is awaited.
    QPointer<FreedesktopNotificationCenter> self(this);
    const QDBusMessage reply = co_await call;
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning("Dayloom: the notification \"%s\" could not be shown: %s", qUtf8Printable(request.title),
                 qUtf8Printable(reply.errorMessage()));
        co_return;
    }
    // The first reply argument is the service's id for the notification, which ActionInvoked and
    // NotificationClosed later name.
    if (self && !reply.arguments().isEmpty())
        self->m_shown.insert(reply.arguments().constFirst().toUInt(), request);
}

void FreedesktopNotificationCenter::onActionInvoked(uint notificationId, const QString &actionKey)
{
    const auto shown = m_shown.constFind(notificationId);
    // Only a click on the notification's default action ("default") emits activated(); ids of
    // other applications or other actions are ignored.
    if (shown == m_shown.cend() || actionKey != kDefaultAction)
        return;
    emit activated(*shown);
}

void FreedesktopNotificationCenter::onNotificationClosed(uint notificationId)
{
    // Forgetting closed notifications keeps the map to those still on screen.
    m_shown.remove(notificationId);
}

QDBusMessage FreedesktopNotificationCenter::notifyCall(const NotificationRequest &request, bool withSound) const
{
    QVariantMap hints;
    // Lets the desktop show the application's name and icon, and bring it forward on a click.
    if (!QGuiApplication::desktopFileName().isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
    // Either a themed sound is named or sound is suppressed, so the desktop does not add its own.
    if (withSound)
        hints.insert(QStringLiteral("sound-name"), kDefaultSoundName);
    else
        hints.insert(QStringLiteral("suppress-sound"), true);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // Notify's arguments, in the order the notification specification sets: application name,
    // replaces-id 0 (a new notification), no icon, summary, body, actions as key and label pairs,
    // hints, and expire timeout -1 (the server's default).
    call << QCoreApplication::applicationName() << uint(0) << QString() << request.title << request.body
         << QStringList{kDefaultAction, QStringLiteral("Open")} << hints << int(-1);
    return call;
}

void FreedesktopNotificationCenter::load()
{
    QFile file(m_storePath);
    // No file is a first run: the state stays empty and nothing is moved.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        moveAside(file.errorString());
        return;
    }
    StoredState state = decode(file.readAll());
    file.close();
    m_authorization = state.authorization;
    m_pending = std::move(state.requests);
    // Readable requests were already taken in. After the rename, the next save writes them to a
    // fresh file.
    if (!state.problem.isEmpty())
        moveAside(state.problem);
}

// Keeps an unreadable file for the user to inspect instead of overwriting it with the next save.
void FreedesktopNotificationCenter::moveAside(const QString &reason)
{
    const QString aside = unusedAsidePath(m_storePath);
    // If the rename fails, later saves are skipped so the unreadable file is not overwritten.
    if (QFile::rename(m_storePath, aside)) {
        qWarning("Dayloom: the pending notifications in %s could not be read (%s); the file was moved to %s.",
                 qUtf8Printable(m_storePath), qUtf8Printable(reason), qUtf8Printable(aside));
        return;
    }
    m_canWrite = false;
    qWarning("Dayloom: the pending notifications in %s could not be read (%s) nor moved aside; the file is left "
             "as it is and notifications are kept in memory only.",
             qUtf8Printable(m_storePath), qUtf8Printable(reason));
}

// Adds and removals come in bursts (a rebuild makes up to 60); one write after the burst does.
void FreedesktopNotificationCenter::scheduleSave()
{
    // A burst of adds or removals queues a single call.
    if (m_saveScheduled)
        return;
    m_saveScheduled = true;
    QMetaObject::invokeMethod(
            this, [this] {
                // The flag is checked because a direct save() may already have written the file
                // and cleared it.
                if (m_saveScheduled)
                    save();
            },
            Qt::QueuedConnection);
}

void FreedesktopNotificationCenter::save()
{
    // Cleared even when writing is disabled, so a queued call does not try again.
    m_saveScheduled = false;
    if (!m_canWrite)
        return;
    // Creates the data directory on a first run.
    QDir().mkpath(QFileInfo(m_storePath).absolutePath());
    const QByteArray bytes = encode(m_authorization, m_pending);
    QSaveFile file(m_storePath);
    // QSaveFile writes a temporary file and replaces the store only on commit, so a failed write
    // leaves the previous file intact. The state stays in memory, and the next save tries again.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        qWarning("Dayloom: the pending notifications could not be written to %s: %s", qUtf8Printable(m_storePath),
                 qUtf8Printable(file.errorString()));
}
