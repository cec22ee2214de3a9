#pragma once

#include <QString>

// Spellings of values kept in the user's data. They are read back by every later version, so
// they never change with the names in the code.
namespace StoredKeys {
// "apple" in these spellings is kept for stored data written by earlier versions.
inline const QString showLocalEvents = QStringLiteral("dayloom.showAppleEvents");
inline const QString localSyncEnabled = QStringLiteral("dayloom.appleSyncEnabled");
inline const QString localCalendarIds = QStringLiteral("dayloom.appleCalendarIDs");
inline const QString localNewEventCalendarId = QStringLiteral("dayloom.appleNewEventCalendarID");
inline const QString localUserTurnedOff = QStringLiteral("dayloom.appleUserTurnedOff");
// The stored event's member holding its identifier in a calendar on this computer.
inline constexpr const char *localEventIdMember = "appleEventId";
}
