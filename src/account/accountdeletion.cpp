/*
 * Deletes the user's account and local data by calling each store in a fixed order. It then
 * removes the folder of recovered copies.
 */
#include "accountdeletion.h"

#include "localcalendarsync.h"
#include "eventstore.h"
#include "photostripstore.h"
#include "recoverycopy.h"
#include "userstore.h"

#include <QDir>

namespace AccountDeletion {

void deleteAccountAndData(EventStore &events, PhotoStripStore &photos, LocalCalendarSync &bridge, UserStore &user,
                          const QString &recoveryFolder)
{
    photos.cancelImport();
    // A synchronisation under way would write the account's events back into the emptied store.
    events.stopSync();
    events.clearAll();
    photos.removeAll();
    bridge.turnOff();
    bridge.forgetCalendarChoices();
    user.deleteAccount();
    // An empty argument means the default recovery folder.
    const QString recovered = recoveryFolder.isEmpty() ? RecoveryCopy::defaultFolder() : recoveryFolder;
    // A folder that does not exist is skipped. A failed removal only logs a warning, because the
    // account is already gone by then.
    if (QDir folder(recovered); folder.exists() && !folder.removeRecursively())
        qWarning("Dayloom: the copies of unreadable data in %s could not all be removed.", qUtf8Printable(recovered));
}

} // namespace AccountDeletion
