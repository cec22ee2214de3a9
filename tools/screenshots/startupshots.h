#pragma once

#include <QString>

// What the start-up window says when the preference database cannot be opened: the real message,
// made by opening a database whose place a folder takes.
QString sampleStartupError();
