#pragma once

#include <QString>

class LocalCalendarSync;
class EventStore;
class PhotoStripStore;
class UserStore;

namespace AccountDeletion {

// Erases the user's data from this computer, in this order: a running photo import is cancelled
// (so that it writes nothing afterwards), saved events and queued Google deletions, the photo
// strip, the local calendar bridge's state and choices, the account (Google forgotten and
// disconnected, profile emptied, every "dayloom." preference removed), and last the copies of
// unreadable stored data in `recoveryFolder` (default: "Recovered" in the application data
// directory), which may hold the profile. Events already in Google Calendar or in the local
// calendar database stay there.
void deleteAccountAndData(EventStore &events, PhotoStripStore &photos, LocalCalendarSync &bridge, UserStore &user,
                          const QString &recoveryFolder = QString());

} // namespace AccountDeletion
