#pragma once

#include <QString>
#include <QStringView>

#include <array>

// One reminder the editor and the settings offer: minutes before the start, and its label in
// English (reminderLabel() gives it in the user's language).
struct ReminderChoice
{
    int minutes;
    QStringView label;
};

// The offered reminders, in the order they are listed.
inline constexpr std::array<ReminderChoice, 6> kReminderChoices{{
    {15, u"15 minutes"},
    {30, u"30 minutes"},
    {45, u"45 minutes"},
    {60, u"1 hour"},
    {180, u"3 hours"},
    {300, u"5 hours"},
}};

// The label of a reminder of `minutes` in the user's language: "1 hour", "3 hours" for the offered
// whole hours, else the number of minutes ("15 minutes").
QString reminderLabel(qint64 minutes);
// The label of a reminder choice in a list of choices: "15 minutes before".
QString reminderChoiceText(qint64 minutes);
