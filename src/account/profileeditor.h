#pragma once

#include "photopicker.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>

class UserStore;

// The profile screen's state and operations: the name being edited, which starts as the
// profile's name and reaches the profile only through save(), the e-mail line, and a picked
// photo, stored in the profile exactly as read. A new editor is made each time the screen shows.
//   ProfileEditor { id: editor; userStore: root.userStore }
//   TextField { text: editor.name; onTextEdited: editor.name = text }
class ProfileEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UserStore *userStore READ userStore WRITE setUserStore NOTIFY userStoreChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString emailText READ emailText NOTIFY emailChanged)
    Q_PROPERTY(bool hasEmail READ hasEmail NOTIFY emailChanged)
    Q_PROPERTY(bool isLoadingPhoto READ isLoadingPhoto NOTIFY isLoadingPhotoChanged)
    // Why the last picked photo does not show: its file could not be read, or it is no picture
    // Dayloom can decode (the bytes are stored all the same). Empty when it shows.
    Q_PROPERTY(QString photoProblem READ photoProblem NOTIFY photoProblemChanged)

public:
    explicit ProfileEditor(QObject *parent = nullptr);
    ~ProfileEditor() override;

    UserStore *userStore() const { return m_userStore; }
    // Starts editing the store's profile: the name field takes the profile's name.
    void setUserStore(UserStore *store);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString emailText() const;
    bool hasEmail() const;
    bool isLoadingPhoto() const { return m_loadingPhotos > 0; }
    QString photoProblem() const { return m_photoProblem; }

    // "Save Changes": the name exactly as typed, an empty one included.
    Q_INVOKABLE void save();
    // Stores the photo of the picker's first item once its bytes are read; an item that cannot
    // be read leaves the photo as it is. Of several picks the last one made wins. A photo still
    // loading when the screen is left is stored all the same.
    Q_INVOKABLE void pickPhoto(PhotoPicker *picker);
    void pickPhoto(std::shared_ptr<PhotoPickerItem> item);

signals:
    void userStoreChanged();
    void nameChanged();
    void emailChanged();
    void isLoadingPhotoChanged();
    void photoProblemChanged();
    // A picked item was read and, when it gave bytes, stored; for tests.
    void photoPickFinished();

private:
    QCoro::Task<> loadPhoto(std::shared_ptr<PhotoPickerItem> item, int pick);
    static QString photoProblemOf(const std::optional<QByteArray> &bytes);
    void setPhotoProblem(const QString &problem);

    QPointer<UserStore> m_userStore;
    QString m_name;
    int m_lastPick = 0;
    int m_loadingPhotos = 0;
    QString m_photoProblem;
};
