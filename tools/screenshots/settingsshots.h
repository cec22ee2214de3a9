#pragma once

#include <QDir>
#include <QList>
#include <QSize>

// The settings screen in each state of the Google section (signed out, signed in and idle,
// syncing, with an error) and of the section of the calendars on this computer (off, asking,
// denied, on with three calendars of which one is read-only), at 900x640 and 1400x900 unless
// `sizes` names others. Returns false when a shot could not be written.
bool renderSettingsShots(const QDir &output, const QString &suffix = {},
                         const QList<QSize> &sizes = {QSize(900, 640), QSize(1400, 900)});
