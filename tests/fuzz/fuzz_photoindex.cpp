// The stored photo index ("dayloom.photostrip"): entries it keeps name files inside the folder
// only, and the list encodes and decodes again to itself.
#include "fuzzinput.h"
#include "photo.h"

#include <QtGlobal>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QList<Photo>> photos = PhotoList::decode(fuzzInput(data, size));
    if (!photos)
        return 0;
    for (const Photo &photo : *photos)
        FUZZ_ASSERT(Photo::isStoredFileName(photo.fileName));
    const std::optional<QList<Photo>> again = PhotoList::decode(PhotoList::encode(*photos));
    FUZZ_ASSERT(again && *again == *photos);
    return 0;
}

// The reader reports dropped entries on standard error; at fuzzing speed that is only noise.
static const bool s_quiet = [] {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return true;
}();
