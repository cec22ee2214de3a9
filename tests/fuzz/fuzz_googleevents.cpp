// Google Calendar's answers: a page of the event listing and a single event, then the times of
// each event read in a zone with daylight saving.
#include "fuzzinput.h"
#include "googlecalendarapi.h"

namespace {

const Calendar &berlin()
{
    static const Calendar calendar(QTimeZone("Europe/Berlin"), 2, QLocale::c());
    return calendar;
}

void readTimes(const GoogleCalendarAPI::GoogleEvent &event)
{
    if (const auto times = GoogleCalendarAPI::eventTimes(event, berlin()))
        (void)berlin().dateOf(times->start);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzInput(data, size);
    const auto page = GoogleCalendarAPI::decodeEventsPage(bytes);
    if (page)
        for (const auto &event : page.value().items)
            readTimes(event);
    if (const auto event = GoogleCalendarAPI::decodeEvent(bytes))
        readTimes(event.value());
    return 0;
}
