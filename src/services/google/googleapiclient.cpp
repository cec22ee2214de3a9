/*
 * Classifies the Error variant of Google requests, turns it into user text, and hands out access
 * tokens checked against an expected account. The rate-limit, event-refusal and permanence checks
 * all read the reason strings of Google's JSON error body. apiErrorMessage tries these checks in a
 * fixed order before falling back to status-based text. validAccessToken compares the current
 * user's account key before and after the refresh, so an account change during the refresh comes
 * back as cancelled().
 */
#include "googleapiclient.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace GoogleAPIClient {

namespace {

const QString kInvalidEventIdBody = QStringLiteral("Invalid event id");

// The "reason" values of Google's error body ({"error":{"errors":[{"reason":...}]}}).
QStringList errorReasons(const QString &body)
{
    QStringList reasons;
    // Malformed or non-object JSON yields an empty object, so the list is empty and no reason
    // matches.
    const QJsonObject error = QJsonDocument::fromJson(body.toUtf8()).object().value(u"error").toObject();
    for (const QJsonValue &entry : error.value(u"errors").toArray())
        reasons.append(entry.toObject().value(u"reason").toString());
    return reasons;
}

bool isRateLimit(const APIError &error)
{
    if (!error.isRequestFailed())
        return false;
    // A 429 is always a rate limit. A 403 counts only with one of the two rate-limit reasons,
    // because 403 also means refused access.
    if (error.status == 429)
        return true;
    if (error.status != 403)
        return false;
    const QStringList reasons = errorReasons(error.body);
    return reasons.contains(u"rateLimitExceeded"_qs) || reasons.contains(u"userRateLimitExceeded"_qs);
}

// 403 for one event the account may not change (an invitation organised by someone else, a
// calendar shared read-only), as opposed to the account's access as a whole.
bool isEventRefusal(const APIError &error)
{
    if (!error.isRequestFailed() || error.status != 403)
        return false;
    const QStringList reasons = errorReasons(error.body);
    return reasons.contains(u"forbiddenForNonOrganizer"_qs) || reasons.contains(u"requiredAccessLevel"_qs);
}

QString apiErrorMessage(const APIError &error)
{
    // Order matters here: a 403 carrying a rate-limit or refusal reason must be caught before the
    // general 401/403 text, which tells the user to sign in again.
    if (error.kind == APIError::Kind::NotSignedIn)
        return QCoreApplication::translate("GoogleApiClient", "Not signed in to Google.");
    if (isRateLimit(error))
        return QCoreApplication::translate("GoogleApiClient", "Google Calendar is receiving too many requests. Dayloom will try again later.");
    if (isEventRefusal(error))
        return QCoreApplication::translate("GoogleApiClient", "You can't change this event in Google Calendar.");
    if (error.status == 401 || error.status == 403)
        return QCoreApplication::translate("GoogleApiClient",
                                           "Google Calendar access was denied. Sign out, sign in again, and allow Calendar access.");
    //: %1 is an HTTP status code.
    return QCoreApplication::translate("GoogleApiClient", "Google Calendar returned an error (%1).").arg(error.status);
}

} // namespace

std::optional<int> failedStatus(const Error &error)
{
    const auto *apiError = std::get_if<APIError>(&error);
    // A notSignedIn error gives nothing here, even though its status field is 0.
    if (!apiError || !apiError->isRequestFailed())
        return std::nullopt;
    return apiError->status;
}

NetworkError cancelled()
{
    return {QNetworkReply::OperationCanceledError, QCoreApplication::translate("GoogleApiClient", "The synchronisation was stopped.")};
}

bool isCancelled(const Error &error)
{
    const auto *network = std::get_if<NetworkError>(&error);
    return network && network->code == QNetworkReply::OperationCanceledError;
}

bool isRateLimited(const Error &error)
{
    const auto *apiError = std::get_if<APIError>(&error);
    return apiError && isRateLimit(*apiError);
}

bool isPermanent(const Error &error)
{
    const auto *apiError = std::get_if<APIError>(&error);
    if (!apiError || !apiError->isRequestFailed())
        return false;
    // The -1 case matches only the body that the invalid event id error carries. A non-HTTP answer
    // with any other body is not permanent.
    return apiError->status == 400 || isEventRefusal(*apiError)
            || (apiError->status == -1 && apiError->body == kInvalidEventIdBody);
}

QString accountKey(const GoogleUser &user)
{
    const QString email = user.email();
    return email.isEmpty() ? QStringLiteral("id:") + user.userId : email.toLower();
}

QString syncErrorMessage(const Error &error)
{
    struct Message
    {
        QString operator()(const APIError &e) const { return apiErrorMessage(e); }
        QString operator()(const NetworkError &e) const { return e.description; }
        QString operator()(const DecodingError &) const
        {
            return QCoreApplication::translate("GoogleApiClient", "The data couldn’t be read because it isn’t in the correct format.");
        }
        QString operator()(const GoogleSignInError &e) const { return e.message; }
    };
    // std::visit needs an operator for every alternative of Error, so adding an alternative to the
    // variant fails to compile until Message handles it.
    return std::visit(Message{}, error);
}

QCoro::Task<GoogleResult<QString>> validAccessToken(GoogleSignInClient &client, std::optional<QString> account)
{
    const std::optional<GoogleUser> current = client.currentUser();
    if (!current)
        co_return GoogleResult<QString>(APIError::notSignedIn());
    // A mismatch found before the refresh returns at once, without refreshing.
    if (account && accountKey(*current) != *account)
        co_return GoogleResult<QString>(cancelled());
    const GoogleSignInClient::Result refreshed = co_await client.refreshTokensIfNeeded();
    if (const auto *error = std::get_if<GoogleSignInError>(&refreshed))
        co_return GoogleResult<QString>(*error);
    // The account may have changed while the refresh was under way.
    if (account) {
        const std::optional<GoogleUser> now = client.currentUser();
        if (!now || accountKey(*now) != *account)
            co_return GoogleResult<QString>(cancelled());
    }
    co_return GoogleResult<QString>(std::get<GoogleUser>(refreshed).accessToken);
}

} // namespace GoogleAPIClient
