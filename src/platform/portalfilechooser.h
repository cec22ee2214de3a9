#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

// The desktop's own file chooser through the XDG desktop portal (org.freedesktop.portal.FileChooser
// on the session bus): the dialog the user knows from every other program, with several files per
// pick. Only asks when a portal is running or can be started.
class PortalFileChooser
{
public:
    struct Request
    {
        QString title;
        bool multiple = true;
        QString filterName;      // e.g. "Images"
        QStringList mimeTypes;   // e.g. "image/png"; none offers every file
        QString folder;          // where the chooser opens, or empty
    };

    // Whether a portal answers on the session bus (running, or activatable).
    static bool isAvailable();
    // The files the user chose: empty when they cancelled; none when the portal could not be asked
    // or failed, so that the caller can offer another dialog.
    static QCoro::Task<std::optional<QList<QUrl>>> openFiles(Request request);
};
