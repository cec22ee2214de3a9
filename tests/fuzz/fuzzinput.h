#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The fuzzer's bytes as a QByteArray (a copy: the readers may keep it).
inline QByteArray fuzzInput(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A broken promise of a reader: reported as a crash, so that the fuzzer keeps the input.
#define FUZZ_ASSERT(condition)                                                                                    \
    do {                                                                                                          \
        if (!(condition))                                                                                         \
            std::abort();                                                                                         \
    } while (false)
