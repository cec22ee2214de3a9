// One .ics file of a local calendar folder: parsed, its occurrences listed over two years, and,
// when it can be rewritten, written back and parsed again.
#include "fuzzinput.h"
#include "vdircalendardatabaseitem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Calendar local(QTimeZone("America/New_York"), 1, QLocale::c());
    auto parsed = VdirCalendarDatabaseItem::parse(fuzzInput(data, size), local);
    auto *item = std::get_if<VdirCalendarDatabaseItem>(&parsed);
    if (!item)
        return 0;
    const Instant from = Instant::fromSeconds(700'000'000);
    const QList<DeviceEvent> occurrences = item->occurrences(from, from.addingSeconds(2 * 366 * 86400.0));
    (void)item->firstOccurrence();
    if (!item->hasUnreadableLines() && !occurrences.isEmpty()) {
        auto saved = item->save(occurrences.constFirst(), from);
        (void)saved;
        auto reparsed = VdirCalendarDatabaseItem::parse(item->serialized(), local);
        FUZZ_ASSERT(std::holds_alternative<VdirCalendarDatabaseItem>(reparsed));
    }
    return 0;
}
