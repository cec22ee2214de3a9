#pragma once

#include "userprofile.h"

#include <QFutureWatcher>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The profile photo as a circle, filling it and cropped to it, or the state that tells the view
// to show the placeholder instead: no photo, or bytes that do not decode as an image. Large
// photos decode on a worker thread while the view shows the empty circle (status Loading).
// Every avatar of the same bytes shares one decoded image.
//   AvatarImage { profile: userStore.profile; width: 60; height: 60 }
class AvatarImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UserProfile profile READ profile WRITE setProfile RESET resetProfile NOTIFY profileChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool showsPlaceholder READ showsPlaceholder NOTIFY statusChanged)

public:
    enum Status { Placeholder, Loading, Photo };
    Q_ENUM(Status)

    // Photos up to this many bytes decode at once on the main thread.
    static constexpr qsizetype synchronousDecodeLimit = 256 * 1024;
    // Decoded photos are kept at most this many pixels on their shorter side: enough for the
    // largest avatar on a high-density screen.
    static constexpr int decodedShortSide = 512;

    explicit AvatarImage(QQuickItem *parent = nullptr);

    const UserProfile &profile() const { return m_profile; }
    void setProfile(const UserProfile &profile);
    void resetProfile() { setProfile(UserProfile()); }
    void setPhotoData(const std::optional<QByteArray> &photoData);

    Status status() const { return m_status; }
    bool showsPlaceholder() const { return m_status == Placeholder; }
    // The decoded photo (null unless the status is Photo).
    QImage image() const { return m_image; }

    void paint(QPainter *painter) override;

signals:
    void profileChanged();
    void statusChanged();

private:
    void show(const QImage &image);
    void setStatus(Status status);

    UserProfile m_profile;
    Status m_status = Placeholder;
    QImage m_image;
    QImage m_scaled; // m_image cropped to a square at the painted pixel size
    QFutureWatcher<QImage> m_decoding;
};
