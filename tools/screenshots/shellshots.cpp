#include "shellshots.h"

#include "approot.h"
#include "menuscreen.h"
#include "userstore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

// A made-up portrait: a figure against an evening sky, as a JPEG the way a camera delivers it.
QByteArray portraitJpeg()
{
    QImage image(600, 800, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 800);
    sky.setColorAt(0, QColor(0xf6, 0xb1, 0x7a));
    sky.setColorAt(1, QColor(0x70, 0x77, 0xa1));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2d, 0x31, 0x42));
    painter.drawEllipse(QPointF(300, 330), 120, 140);
    painter.drawRoundedRect(QRectF(120, 500, 360, 400), 160, 160);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

void settle(int milliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void setPhoto(bool withPhoto)
{
    static const QByteArray portrait = portraitJpeg();
    UserStore *store = AppRoot::create(nullptr, nullptr)->userStore();
    store->setProfilePhotoData(withPhoto ? std::optional<QByteArray>(portrait) : std::nullopt);
}

QObject *menuOf(QQuickWindow *window)
{
    return window->findChild<QObject *>(QStringLiteral("menuState"));
}

void openMenu(QQuickWindow *window)
{
    setPhoto(true);
    if (QObject *menu = menuOf(window))
        menu->setProperty("showingMenu", true);
    settle(500); // past the slide
}

void showProfile(QQuickWindow *window, bool withPhoto)
{
    setPhoto(withPhoto);
    if (QObject *menu = menuOf(window))
        menu->setProperty("activeScreen", QVariant::fromValue(MenuScreen::Profile));
    settle(300);
}

}

QList<ShellShot> shellShots()
{
    const QString root = QStringLiteral("qrc:/Dayloom/App/Main.qml");
    return {
        {QStringLiteral("menu-open-900x640"), root, {900, 640}, openMenu},
        {QStringLiteral("menu-open-1400x900"), root, {1400, 900}, openMenu},
        {QStringLiteral("profile-photo-900x640"), root, {900, 640}, [](QQuickWindow *w) { showProfile(w, true); }},
        {QStringLiteral("profile-placeholder-900x640"), root, {900, 640}, [](QQuickWindow *w) { showProfile(w, false); }},
        {QStringLiteral("profile-photo-1400x900"), root, {1400, 900}, [](QQuickWindow *w) { showProfile(w, true); }},
        {QStringLiteral("avatar-sizes"), QStringLiteral("qrc:/screenshots/AvatarGallery.qml"), {480, 260},
         [](QQuickWindow *) { setPhoto(true); settle(300); }},
    };
}
