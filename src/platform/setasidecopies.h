#pragma once

#include <QString>

// Copies of stored files that could not be read, kept next to the original under a name that
// starts with the original's and a marker (".unreadable", "-unreadable"). They hold the user's
// data, so deleting the account removes them with everything else.
namespace SetAsideCopies {

// Removes the files in `folder` whose names start with `prefix`. False, with a warning, when one
// of them could not be removed.
bool removeAll(const QString &folder, const QString &prefix);

} // namespace SetAsideCopies
