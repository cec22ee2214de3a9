/*
 * Asks the XDG desktop portal's FileChooser on the session bus to open files, then waits for the
 * answer. The portal answers OpenFile with the path of a request object and later sends the user's
 * choice as a Response signal on that object. openFiles therefore subscribes a ResponseCatcher at
 * the path it predicts before calling, and adds the path the portal actually returned if that one
 * differs. Filters travel as a D-Bus structure with their own marshalling operators, which are
 * registered before each call. Response 0 yields the chosen URIs, 1 yields an empty list, and any
 * other code yields nothing.
 */
#include "portalfilechooser.h"

#include "uuid.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QTimer>

#include <QCoro/QCoroDBusPendingCall>
#include <QCoro/QCoroSignal>

#include <chrono>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kChooser = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

// One entry of the portal's filter list, a(sa(us)): a name and its patterns, each a kind (0 a
// glob, 1 a MIME type) and the pattern.
struct PortalFilter
{
    QString name;
    QList<std::pair<uint, QString>> patterns;
};

// Writes the a(sa(us)) layout. beginArray needs the pair type registered to name the element
// signature, and openFiles registers it before marshalling.
QDBusArgument &operator<<(QDBusArgument &argument, const PortalFilter &filter)
{
    argument.beginStructure();
    argument << filter.name;
    argument.beginArray(qMetaTypeId<std::pair<uint, QString>>());
    for (const auto &[kind, pattern] : filter.patterns) {
        argument.beginStructure();
        argument << kind << pattern;
        argument.endStructure();
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalFilter &filter)
{
    argument.beginStructure();
    argument >> filter.name;
    argument.beginArray();
    // Cleared first so that a reused filter keeps none of its earlier patterns.
    filter.patterns.clear();
    while (!argument.atEnd()) {
        std::pair<uint, QString> pattern;
        argument.beginStructure();
        argument >> pattern.first >> pattern.second;
        argument.endStructure();
        filter.patterns.append(pattern);
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

// Where the portal will answer: its request object is named after this connection and the
// token, so the answer can be listened for before the question goes out.
QString requestPath(const QDBusConnection &bus, const QString &token)
{
    // A base service ":1.42" becomes "1_42", which gives ".../request/1_42/<token>".
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    return kPath + QStringLiteral("/request/") + sender + u'/' + token;
}

// Receives the portal's Response signal.
class ResponseCatcher : public QObject
{
    Q_OBJECT
public:
    // Starts at 2, the portal's code for an interaction that ended some other way, so an answer
    // without a code counts as a failure.
    uint response = 2;
    QVariantMap results;
signals:
    void answered();
public slots:
    void take(uint code, const QVariantMap &values)
    {
        response = code;
        results = values;
        emit answered();
    }
};

}

Q_DECLARE_METATYPE(PortalFilter)

namespace {

// The OpenFile options: built outside the coroutine, whose braced lists GCC 12 gets wrong.
QVariantMap chooserOptions(const PortalFileChooser::Request &request, const QString &token)
{
    // handle_token is what makes the portal place its request object at the path requestPath
    // predicts.
    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("multiple"), request.multiple},
                        {QStringLiteral("modal"), true}};
    if (!request.mimeTypes.isEmpty()) {
        PortalFilter filter{request.filterName, {}};
        for (const QString &type : request.mimeTypes)
            filter.patterns.append({1u, type});
        // All MIME types go into one filter named filterName; kind 1 marks each pattern as a MIME
        // type.
        options.insert(QStringLiteral("filters"), QVariant::fromValue(QList<PortalFilter>{filter}));
    }
    if (!request.folder.isEmpty())
        options.insert(QStringLiteral("current_folder"), QByteArray(request.folder.toUtf8() + '\0'));
    return options;
}

QList<QUrl> chosenUrls(const QVariantMap &results)
{
    QList<QUrl> urls;
    for (const QString &uri : results.value(QStringLiteral("uris")).toStringList())
        urls.append(QUrl(uri));
    return urls;
}

}

bool PortalFileChooser::isAvailable()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // A portal that is not running still counts if the bus can start it on demand.
    if (bus.interface()->isServiceRegistered(kService))
        return true;
    const QStringList activatable = bus.interface()->activatableServiceNames();
    return activatable.contains(kService);
}

QCoro::Task<std::optional<QList<QUrl>>> PortalFileChooser::openFiles(Request request)
{
    if (!isAvailable())
        co_return std::nullopt;
    qDBusRegisterMetaType<std::pair<uint, QString>>();
    qDBusRegisterMetaType<PortalFilter>();
    qDBusRegisterMetaType<QList<PortalFilter>>();

    QDBusConnection bus = QDBusConnection::sessionBus();
    // The dashes are removed because D-Bus object path elements allow only letters, digits and
    // underscores.
    const QString token = QStringLiteral("dayloom") + Uuid::create().remove(u'-');
    ResponseCatcher catcher;
    // Subscribing before the call means a Response that follows the reply at once is not missed.
    bus.connect(kService, requestPath(bus, token), kRequest, QStringLiteral("Response"), &catcher,
                SLOT(take(uint, QVariantMap)));

    const QVariantMap options = chooserOptions(request, token);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kChooser, QStringLiteral("OpenFile"));
    call << QString() << request.title << options;
    const QDBusMessage asked = co_await bus.asyncCall(call);
    // An error reply, or a reply without the request path, means the portal was never asked. The
    // subscription is dropped and nothing is returned, so the caller can fall back to another
    // dialog.
    if (asked.type() != QDBusMessage::ReplyMessage || asked.arguments().isEmpty()) {
        bus.disconnect(kService, requestPath(bus, token), kRequest, QStringLiteral("Response"), &catcher,
                       SLOT(take(uint, QVariantMap)));
        co_return std::nullopt;
    }
    // A portal older than handle tokens answers on a path of its own choosing.
    const QString path = asked.arguments().constFirst().value<QDBusObjectPath>().path();
    // When the paths match, the connection made before the call already covers the answer.
    if (path != requestPath(bus, token))
        bus.connect(kService, path, kRequest, QStringLiteral("Response"), &catcher, SLOT(take(uint, QVariantMap)));
    // Suspends until take receives the Response. The catcher lives in the coroutine frame, so it
    // stays valid across the wait.
    co_await qCoro(&catcher, &ResponseCatcher::answered);
    bus.disconnect(kService, path, kRequest, QStringLiteral("Response"), &catcher, SLOT(take(uint, QVariantMap)));

    // Code 1 is the user cancelling; an empty list tells the caller not to offer another dialog.
    if (catcher.response == 1)
        co_return QList<QUrl>();
    if (catcher.response != 0)
        co_return std::nullopt;
    co_return chosenUrls(catcher.results);
}

#include "portalfilechooser.moc"
