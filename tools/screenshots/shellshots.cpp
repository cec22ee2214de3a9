/*
 * Builds the list of shell screenshots, each pairing a name, a QML root, a window size and a
 * prepare callback that puts the loaded window into the state to capture. The callbacks find QML
 * objects by object name, set properties on them or invoke their methods, and then pump the event
 * loop for a fixed time with settle so that animations and loading can finish. Calendar files for
 * the import shots are written to the temporary folder and handed to openPath. Profile photos go
 * through the user store reached from AppRoot.
 */
#include "shellshots.h"

#include "approot.h"
#include "menuscreen.h"
#include "userstore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

// A made-up portrait: a figure against an evening sky, as a JPEG the way a camera delivers it.
QByteArray portraitJpeg()
{
    // The body's rounded rect spans y 500 to 900, so it runs off the 800-pixel bottom edge, and
    // the head ellipse at y 330 sits above it.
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
    // Quality 90; the bytes end up in the buffer because the QBuffer writes into `bytes`.
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// Runs events for at least `milliseconds`, with each processEvents call limited to 10 ms, so
// settle(500) keeps looping until the timer passes 500 ms.
void settle(int milliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void setPhoto(bool withPhoto)
{
    // Built only once, on the first call, then reused by every later call.
    static const QByteArray portrait = portraitJpeg();
    UserStore *store = AppRoot::create(nullptr, nullptr)->userStore();
    // An empty optional clears the photo, which gives the placeholder shots.
    store->setProfilePhotoData(withPhoto ? std::optional<QByteArray>(portrait) : std::nullopt);
}

QObject *menuOf(QQuickWindow *window)
{
    // Returns null when no object has this name; every caller then skips the property change but
    // still waits.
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
    // The enum is wrapped in a QVariant so the QML property receives the MenuScreen value.
    if (QObject *menu = menuOf(window))
        menu->setProperty("activeScreen", QVariant::fromValue(MenuScreen::Profile));
    settle(300);
}

QObject *calendarFilesOf(QQuickWindow *window)
{
    return window->findChild<QObject *>(QStringLiteral("calendarFiles"));
}

// A calendar file the import preview reads: its name and text.
void previewFile(QQuickWindow *window, const QString &name, const QByteArray &text, bool chooseTarget)
{
    // The file gets its own name in the temporary folder, so the preview shows that name.
    const QString path = QDir::temp().filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    file.close();
    if (QObject *files = calendarFilesOf(window)) {
        // The path is written and closed before openPath, so the reader sees the full text even if
        // the write failed and left the file empty.
        QMetaObject::invokeMethod(files, "openPath", Q_ARG(QString, path));
        // Index 0 picks the first target so the preview appears with a choice made; the other
        // shots leave it unset.
        if (chooseTarget)
            files->setProperty("targetIndex", 0);
    }
    settle(500);
    // Removed only after the wait, so the preview has already read it.
    QFile::remove(path);
}

QByteArray termCalendar()
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//School//Timetable//EN\r\n";
    const char *const titles[] = {"Analysis lecture", "Physics lab", "Seminar: modern poetry", "Choir rehearsal",
                                  "Analysis exam"};
    // 24 timed events: titles cycle every 5, the day of the month is 10 + i % 18 and the hour is 8
    // + i % 9. For i = 19 that gives "Analysis exam", day 11 and hour 09, padded to two digits by
    // rightJustified.
    for (int i = 0; i < 24; ++i) {
        text += "BEGIN:VEVENT\r\nUID:term-" + QByteArray::number(i) + "@school.example\r\nDTSTAMP:20260101T000000Z\r\n";
        text += QByteArray("SUMMARY:") + titles[i % 5] + "\r\n";
        text += "DTSTART:202603" + QByteArray::number(10 + i % 18).rightJustified(2, '0') + "T"
                + QByteArray::number(8 + i % 9).rightJustified(2, '0') + "0000Z\r\nDURATION:PT1H30M\r\nEND:VEVENT\r\n";
    }
    // A last event whose DTSTART is not a date-time value, so the file mixes readable and
    // unreadable entries.
    text += "BEGIN:VEVENT\r\nUID:broken@school.example\r\nSUMMARY:Field trip\r\nDTSTART:soon\r\nEND:VEVENT\r\n";
    return text + "END:VCALENDAR\r\n";
}

QByteArray invitation()
{
    // One event with an organizer and METHOD:REQUEST, lasting an hour from DTSTART to DTEND.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Mail//Invite//EN\r\nMETHOD:REQUEST\r\nBEGIN:VEVENT\r\n"
           "UID:dentist@smile.example\r\nDTSTAMP:20260301T120000Z\r\nORGANIZER;CN=Dr Smile's practice:mailto:"
           "desk@smile.example\r\nSUMMARY:Dentist: check-up\r\nLOCATION:Main Street 5\r\n"
           "DTSTART:20260317T150000Z\r\nDTEND:20260317T160000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// A file large enough to be caught while it is read: the status bar with its progress.
void readLargeFile(QQuickWindow *window)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Archive//EN\r\n";
    // 20,000 identical events make the file large enough that reading it takes longer than the
    // wait below.
    for (int i = 0; i < 20000; ++i)
        text += "BEGIN:VEVENT\r\nUID:archive-" + QByteArray::number(i) + "@example.org\r\nDTSTAMP:20260101T000000Z\r\n"
                "SUMMARY:Archived meeting\r\nDTSTART:20250101T090000Z\r\nDURATION:PT1H\r\nEND:VEVENT\r\n";
    text += "END:VCALENDAR\r\n";
    const QString path = QDir::temp().filePath(QStringLiteral("archive.ics"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    file.close();
    if (QObject *files = calendarFilesOf(window))
        QMetaObject::invokeMethod(files, "openPath", Q_ARG(QString, path));
    // A short wait, so the capture happens while the file is still being read.
    settle(350);
}

void openExportSheet(QQuickWindow *window)
{
    // If no sheet is found, nothing opens and the wait still runs.
    if (QObject *sheet = window->findChild<QObject *>(QStringLiteral("exportSheet")))
        QMetaObject::invokeMethod(sheet, "open");
    settle(400);
}

void search(QQuickWindow *window, const QString &query)
{
    // Setting the field's text is enough to start the search; "lun" is meant to match and "zebra"
    // to match nothing.
    if (QObject *field = window->findChild<QObject *>(QStringLiteral("searchField")))
        field->setProperty("text", query);
    settle(300);
}

}

QList<ShellShot> shellShots()
{
    // Every shot loads the main QML file except the avatar gallery, which has a root of its own.
    const QString root = QStringLiteral("qrc:/Dayloom/App/Main.qml");
    return {
        {QStringLiteral("menu-open-900x640"), root, {900, 640}, openMenu},
        {QStringLiteral("menu-open-1400x900"), root, {1400, 900}, openMenu},
        {QStringLiteral("profile-photo-900x640"), root, {900, 640}, [](QQuickWindow *w) { showProfile(w, true); }},
        {QStringLiteral("profile-placeholder-900x640"), root, {900, 640}, [](QQuickWindow *w) { showProfile(w, false); }},
        {QStringLiteral("profile-photo-1400x900"), root, {1400, 900}, [](QQuickWindow *w) { showProfile(w, true); }},
        {QStringLiteral("import-preview-900x640"), root, {900, 640},
         [](QQuickWindow *w) { previewFile(w, QStringLiteral("timetable.ics"), termCalendar(), true); }},
        {QStringLiteral("import-preview-1400x900"), root, {1400, 900},
         [](QQuickWindow *w) { previewFile(w, QStringLiteral("timetable.ics"), termCalendar(), false); }},
        {QStringLiteral("import-invitation-900x640"), root, {900, 640},
         [](QQuickWindow *w) { previewFile(w, QStringLiteral("invite.ics"), invitation(), false); }},
        {QStringLiteral("import-not-a-calendar-900x640"), root, {900, 640},
         [](QQuickWindow *w) { previewFile(w, QStringLiteral("photo.ics"), QByteArray("\xff\xd8\xff\xe0JFIF", 8), false); }},
        {QStringLiteral("export-sheet-900x640"), root, {900, 640}, openExportSheet},
        {QStringLiteral("import-reading-900x640"), root, {900, 640}, readLargeFile},
        {QStringLiteral("search-results-900x640"), root, {900, 640}, [](QQuickWindow *w) { search(w, QStringLiteral("lun")); }},
        {QStringLiteral("search-results-1400x900"), root, {1400, 900}, [](QQuickWindow *w) { search(w, QStringLiteral("lun")); }},
        {QStringLiteral("search-nothing-900x640"), root, {900, 640}, [](QQuickWindow *w) { search(w, QStringLiteral("zebra")); }},
        {QStringLiteral("avatar-sizes"), QStringLiteral("qrc:/screenshots/AvatarGallery.qml"), {480, 260},
         [](QQuickWindow *) { setPhoto(true); settle(300); }},
    };
}
