#pragma once

#include "calendarevent.h"

#include <QByteArray>

#include <optional>

// The stored form of the event list: one compact JSON array of event objects, keys in field order,
// absent optionals left out, instants as seconds since 2001 printed so they read back exactly.
namespace EventCodec {

// Empty when an event cannot be encoded (an instant that is not a finite number).
std::optional<QByteArray> encode(const QList<CalendarEvent> &events);

// The decoded list, or nothing when the bytes are not such an array or any element cannot be read.
// Records written by earlier versions are read with defaults; see eventcodec.cpp.
std::optional<QList<CalendarEvent>> decode(const QByteArray &json);

// One element of that array: the stored form of one event row.
std::optional<QByteArray> encodeEvent(const CalendarEvent &event);
// `knownId`, when given, is the event's id (its row's key); the record's own id is then only checked.
std::optional<CalendarEvent> decodeEvent(QByteArrayView json, const std::optional<QString> &knownId = std::nullopt);
// The list's stored form made of its elements' stored forms, as encode() would write it.
QByteArray joinEncoded(const QList<QByteArray> &elements);

}
