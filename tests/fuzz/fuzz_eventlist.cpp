// The stored event list ("dayloom.events"): whatever it decodes to must encode and decode again
// to the same events, so that a save never changes what was read.
#include "eventcodec.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QList<CalendarEvent>> events = EventCodec::decode(fuzzInput(data, size));
    if (!events)
        return 0;
    const std::optional<QByteArray> encoded = EventCodec::encode(*events);
    FUZZ_ASSERT(encoded);
    const std::optional<QList<CalendarEvent>> again = EventCodec::decode(*encoded);
    FUZZ_ASSERT(again && *again == *events);
    return 0;
}
