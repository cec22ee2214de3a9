#pragma once

#include <QString>

// Text from calendar files and servers can be megabytes long, and laying it out whole freezes
// the window. Views show a bounded beginning of it instead.
namespace DisplayText {

// A title, a place, a link's label or a message: one line of a row, a chip or a block.
inline constexpr qsizetype kLineLimit = 300;
// The notes under a row of the day list.
inline constexpr qsizetype kPreviewLimit = 2000;
// The notes field of the editor, which the user can scroll and edit.
inline constexpr qsizetype kEditorLimit = 20000;

// The first `limit` characters of `text` (a character pair that encodes one symbol is kept
// whole), without any mark; `text` itself when it is not longer.
QString beginning(const QString &text, qsizetype limit);
// The same, followed by "…" when anything was left out.
QString shortened(const QString &text, qsizetype limit = kLineLimit);

// An event's category as shown: the editor's own categories ("Event", "Class", …) in the user's
// language, any other as it is stored.
QString categoryName(const QString &category);

}
