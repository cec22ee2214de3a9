#pragma once

#include "fakegooglesignin.h"
#include "memorypreferencebackend.h"
#include "userstore.h"

#include <QBuffer>
#include <QImage>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

// A user store on preferences in memory with a Google client whose answers the test chooses,
// for the login screen's QML tests:
//   AccountFixture { id: fixture }
//   LoginView { userStore: fixture.userStore }
class AccountFixture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UserStore *userStore READ userStore CONSTANT)

public:
    explicit AccountFixture(QObject *parent = nullptr)
        : QObject(parent),
          m_preferences(std::make_unique<MemoryPreferenceBackend>()),
          m_store(std::make_unique<UserStore>(m_preferences, m_google))
    {
    }

    UserStore *userStore() const { return m_store.get(); }

    // Later Google sign-ins fail with `message`, or are cancelled by the user.
    Q_INVOKABLE void failGoogleSignIn(const QString &message)
    {
        m_google.setSignInResult(GoogleSignInError{GoogleSignInError::unknownCode, message});
    }
    Q_INVOKABLE void cancelGoogleSignIn()
    {
        m_google.setSignInResult(GoogleSignInError{GoogleSignInError::cancelledCode, QStringLiteral("Cancelled.")});
    }
    Q_INVOKABLE int googleSignInCount() const { return m_google.signInCount(); }

    // The profile photo: `text`'s bytes (which decode as no image), a small PNG, or none.
    Q_INVOKABLE void setPhotoBytes(const QString &text) { m_store->setProfilePhotoData(text.toUtf8()); }
    Q_INVOKABLE void setPngPhoto()
    {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        m_store->setProfilePhotoData(bytes);
    }
    Q_INVOKABLE void clearPhoto() { m_store->setProfilePhotoData(std::nullopt); }
    Q_INVOKABLE QString photoText() const { return QString::fromUtf8(m_store->profile().photoData.value_or(QByteArray())); }

private:
    Preferences m_preferences;
    FakeGoogleSignInClient m_google;
    std::unique_ptr<UserStore> m_store;
};
