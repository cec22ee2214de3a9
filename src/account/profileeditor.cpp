#include "profileeditor.h"

#include "photopicker.h"
#include "userstore.h"

#include <QBuffer>
#include <QImageReader>

#include <utility>

ProfileEditor::ProfileEditor(QObject *parent) : QObject(parent) {}

ProfileEditor::~ProfileEditor() = default;

void ProfileEditor::setUserStore(UserStore *store)
{
    if (store == m_userStore)
        return;
    if (m_userStore)
        disconnect(m_userStore, nullptr, this, nullptr);
    m_userStore = store;
    if (store) {
        // The e-mail line follows the profile; the name is taken once, when editing starts.
        connect(store, &UserStore::profileChanged, this, &ProfileEditor::emailChanged);
        setName(store->profile().name);
    }
    emit userStoreChanged();
    emit emailChanged();
}

void ProfileEditor::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
}

QString ProfileEditor::emailText() const
{
    //: Shown for the e-mail address when there is none.
    return hasEmail() ? m_userStore->profile().email : tr("Not set");
}

bool ProfileEditor::hasEmail() const
{
    return m_userStore && !m_userStore->profile().email.isEmpty();
}

void ProfileEditor::save()
{
    if (m_userStore)
        m_userStore->setProfileName(m_name);
}

void ProfileEditor::pickPhoto(PhotoPicker *picker)
{
    if (picker && picker->count() > 0)
        pickPhoto(picker->items().constFirst());
}

void ProfileEditor::pickPhoto(std::shared_ptr<PhotoPickerItem> item)
{
    if (!item)
        return;
    [[maybe_unused]] auto running = loadPhoto(std::move(item), ++m_lastPick);
}

QString ProfileEditor::photoProblemOf(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return tr("The photo could not be read. Choose another file.");
    QBuffer buffer;
    buffer.setData(*bytes);
    if (QImageReader(&buffer).read().isNull())
        return tr("That file is not a picture Dayloom can show. Choose a JPEG or PNG photo.");
    return {};
}

void ProfileEditor::setPhotoProblem(const QString &problem)
{
    if (std::exchange(m_photoProblem, problem) != problem)
        emit photoProblemChanged();
}

QCoro::Task<> ProfileEditor::loadPhoto(std::shared_ptr<PhotoPickerItem> item, int pick)
{
    const QPointer<ProfileEditor> self(this);
    // The photo is stored even when the screen is left while it loads: the pick was made.
    const QPointer<UserStore> store(m_userStore);
    if (++m_loadingPhotos == 1)
        emit isLoadingPhotoChanged();
    const std::optional<QByteArray> bytes = co_await item->loadData();
    // An earlier pick that finishes after a later one must not replace its photo.
    const bool superseded = self && pick != self->m_lastPick;
    if (bytes && store && !superseded)
        store->setProfilePhotoData(bytes);
    if (!self)
        co_return;
    if (!superseded)
        setPhotoProblem(photoProblemOf(bytes));
    if (--m_loadingPhotos == 0)
        emit isLoadingPhotoChanged();
    emit photoPickFinished();
}
