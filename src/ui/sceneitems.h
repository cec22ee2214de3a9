#pragma once

#include <QList>
#include <QQuickItem>
#include <QString>

// The items under `root` in the visual tree with the given object name. Unlike
// QObject::findChildren it also finds delegates of views and repeaters, which have no QObject
// parent; for tools and benchmarks that drive a window from outside.
inline QList<QQuickItem *> sceneItemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            found.append(child);
        found.append(sceneItemsNamed(child, name));
    }
    return found;
}
