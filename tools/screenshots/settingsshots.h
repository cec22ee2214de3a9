#pragma once

#include <QDir>

// The settings screen in each state of the Google section (signed out, signed in and idle,
// syncing, with an error) and of the section of the calendars on this computer (off, asking,
// denied, on with three calendars of which one is read-only), at 900x640 and 1400x900.
// Returns false when a shot could not be written.
bool renderSettingsShots(const QDir &output, const QString &suffix = {});
