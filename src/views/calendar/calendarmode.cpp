/*
 * Maps the four display modes to fixed labels and to translated names. The fixed labels are stored
 * and compared in code, and the translated names are for display. The order of allModes is the
 * index order that screens and shortcuts rely on. modeFromLabel inverts modeLabel by scanning that
 * list, so only an exact fixed label matches and a translated name gives no mode.
 */
#include "calendarmode.h"

#include <QCoreApplication>

const QList<Mode> &allModes()
{
    // The list is built once. Its positions 0 to 3 are the indices used by mode pickers and Ctrl+1
    // to Ctrl+4.
    static const QList<Mode> modes = {Mode::Day, Mode::Week, Mode::Month, Mode::Year};
    return modes;
}

QString modeLabel(Mode mode)
{
    switch (mode) {
    case Mode::Day: return QStringLiteral("Day");
    case Mode::Week: return QStringLiteral("Week");
    case Mode::Month: return QStringLiteral("Month");
    case Mode::Year: return QStringLiteral("Year");
    }
    // This is reached only for a value outside the enumerators, which gives an empty label.
    return {};
}

QString modeDisplayName(Mode mode)
{
    switch (mode) {
    //: The calendar's display mode.
    case Mode::Day: return QCoreApplication::translate("CalendarMode", "Day");
    case Mode::Week: return QCoreApplication::translate("CalendarMode", "Week");
    case Mode::Month: return QCoreApplication::translate("CalendarMode", "Month");
    case Mode::Year: return QCoreApplication::translate("CalendarMode", "Year");
    }
    // This gives an empty name for a value outside the enumerators.
    return {};
}

std::optional<Mode> modeFromLabel(const QString &label)
{
    for (const Mode mode : allModes()) {
        if (modeLabel(mode) == label)
            return mode;
    }
    return std::nullopt;
}
