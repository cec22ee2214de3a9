#pragma once

#include "photostripstore.h"
#include "preferences.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QTemporaryDir>
#include <QtQml/qqmlregistration.h>

#include <memory>

// A photo strip store in a temporary folder on preferences held in memory, for the photo views'
// QML tests. It serves its images to the engine that created it.
//   PhotoStripTestFixture { id: fixture }
//   PhotoBarView { store: fixture.store }
class PhotoStripTestFixture : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(PhotoStripStore *store READ store CONSTANT)

public:
    explicit PhotoStripTestFixture(QObject *parent = nullptr);
    ~PhotoStripTestFixture() override;

    PhotoStripStore *store() const { return m_store.get(); }

    // Imports `count` small photos and waits for the import; returns their ids, newest first.
    Q_INVOKABLE QStringList addPhotos(int count);
    // Imports one item that is no image, so that the store reports a failure.
    Q_INVOKABLE void addUnreadable();

    void classBegin() override {}
    void componentComplete() override;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<PhotoStripStore> m_store;
};
