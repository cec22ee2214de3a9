#include "reminderchoices.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

QString reminderLabel(qint64 minutes)
{
    const bool offeredHours = minutes % 60 == 0 && std::any_of(kReminderChoices.cbegin(), kReminderChoices.cend(), [&](auto choice) {
        return choice.minutes == minutes;
    });
    // A count past what an int holds comes only from damaged data: it is shown as a plain number.
    if (minutes > std::numeric_limits<int>::max() || minutes < std::numeric_limits<int>::min())
        return QCoreApplication::translate("ReminderChoices", "%1 minutes").arg(minutes);
    // Counted outside the call: lupdate's parser never ends on a '/' among a call's arguments.
    const int hours = int(minutes / 60);
    if (offeredHours)
        return QCoreApplication::translate("ReminderChoices", "%n hours", nullptr, hours);
    return QCoreApplication::translate("ReminderChoices", "%n minutes", nullptr, int(minutes));
}

QString reminderChoiceText(qint64 minutes)
{
    //: A reminder choice: %1 is how long before the event ("15 minutes", "1 hour").
    return QCoreApplication::translate("ReminderChoices", "%1 before").arg(reminderLabel(minutes));
}
