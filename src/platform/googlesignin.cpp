#include "googlesignin.h"

#include <QRegularExpression>

namespace {
GoogleSignInClient *s_shared = nullptr;

GoogleSignInError noUser()
{
    return {GoogleSignInError::nothingToRestoreCode, GoogleSignInClient::tr("No user is signed in.")};
}
}

// Google serves account pictures at any size through a suffix of the last path segment:
// ".../photo=s96-c" becomes ".../photo=s200". A picture address without one gets it appended.
QUrl GoogleProfile::imageUrl(int dimension) const
{
    if (pictureUrl.isEmpty())
        return {};
    static const QRegularExpression sizeSuffix(QStringLiteral("=[swh][0-9][^/]*$"));
    QString path = pictureUrl.path(QUrl::FullyEncoded);
    path.remove(sizeSuffix);
    QUrl sized = pictureUrl;
    sized.setPath(path + QStringLiteral("=s") + QString::number(dimension), QUrl::StrictMode);
    return sized;
}

void GoogleSignInClient::dismissNotice()
{
    if (m_notice.isEmpty())
        return;
    m_notice.clear();
    emit noticeChanged();
}

void GoogleSignInClient::giveNoticeOnce(const QString &text)
{
    if (std::exchange(m_noticeGiven, true))
        return;
    m_notice = text;
    emit noticeChanged();
}

QString GoogleSignInClient::ownEventsName() const
{
    //: The name of the calendar of the user's own events, with and without Google.
    return hasSignedInUser() ? tr("Google Calendar") : tr("My Events");
}

GoogleSignInClient &GoogleSignInClient::shared()
{
    static SignedOutGoogleClient signedOut;
    return s_shared ? *s_shared : signedOut;
}

void GoogleSignInClient::setShared(GoogleSignInClient *client)
{
    s_shared = client;
}

QCoro::Task<GoogleSignInClient::Result> SignedOutGoogleClient::refreshTokensIfNeeded()
{
    co_return noUser();
}

QCoro::Task<GoogleSignInClient::Result> SignedOutGoogleClient::signIn(QWindow *, const QStringList &)
{
    co_return GoogleSignInError{GoogleSignInError::unknownCode,
                                tr("Google sign-in is not available in this build.")};
}

QCoro::Task<GoogleSignInClient::Result> SignedOutGoogleClient::restorePreviousSignIn()
{
    co_return noUser();
}

QCoro::Task<std::optional<GoogleSignInError>> SignedOutGoogleClient::disconnect()
{
    co_return std::nullopt;
}
