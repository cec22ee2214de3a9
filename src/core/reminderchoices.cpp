#include "reminderchoices.h"

#include <QCoreApplication>

QString reminderLabel(qint64 minutes)
{
    // The offered whole hours read in hours; any other length in minutes, as stored.
    for (const ReminderChoice &choice : kReminderChoices) {
        if (choice.minutes != minutes || minutes % 60 != 0)
            continue;
        // Counted outside the call: lupdate's parser does not end on a '/' among the arguments.
        const int hours = int(minutes / 60);
        return QCoreApplication::translate("Reminders", "%n hours", nullptr, hours);
    }
    return QCoreApplication::translate("Reminders", "%n minutes", nullptr, int(minutes));
}

QString reminderBeforeLabel(qint64 minutes)
{
    //: A reminder's time before the event's start; %1 is "15 minutes" or "1 hour".
    return QCoreApplication::translate("Reminders", "%1 before").arg(reminderLabel(minutes));
}
