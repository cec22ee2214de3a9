#include "eventcodec.h"

#include "storedkeys.h"
#include "uuid.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace EventCodec {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;
using Value = rapidjson::Value;

// Qt's UTF-8 conversion is much faster than the writer's own per-character transcoding.
void writeString(Writer &writer, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    writer.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
}

void writeKey(Writer &writer, const char *key)
{
    writer.Key(key);
}

void writeOptionalString(Writer &writer, const char *key, const std::optional<QString> &value)
{
    if (!value)
        return;
    writeKey(writer, key);
    writeString(writer, *value);
}

bool writeEvent(Writer &writer, const CalendarEvent &event)
{
    writer.StartObject();
    writeKey(writer, "id");
    writeString(writer, event.id);
    writeKey(writer, "title");
    writeString(writer, event.title);
    for (const auto &[key, instant] : {std::pair{"date", event.date}, std::pair{"startTime", event.startTime},
                                        std::pair{"endTime", event.endTime}}) {
        writeKey(writer, key);
        if (!writer.Double(instant.seconds)) // refuses NaN and infinities
            return false;
    }
    writeKey(writer, "isAllDay");
    writer.Bool(event.isAllDay);
    writeKey(writer, "notes");
    writeString(writer, event.notes);
    writeKey(writer, "colorName");
    writeString(writer, event.colorName);
    writeOptionalString(writer, "googleEventId", event.googleEventId);
    writeOptionalString(writer, "googleUpdated", event.googleUpdated);
    writeKey(writer, "isDirty");
    writer.Bool(event.isDirty);
    if (event.attachment) {
        writeKey(writer, "attachment");
        writer.StartObject();
        writeKey(writer, "name");
        writeString(writer, event.attachment->name);
        writeKey(writer, "url");
        writeString(writer, event.attachment->url);
        writer.EndObject();
    }
    writeOptionalString(writer, StoredKeys::localEventIdMember, event.localEventId);
    writeKey(writer, "location");
    writeString(writer, event.location);
    writeKey(writer, "instructor");
    writeString(writer, event.instructor);
    writeKey(writer, "category");
    writeString(writer, event.category);
    writeOptionalString(writer, "seriesId", event.seriesId);
    writeKey(writer, "reminderMinutes");
    writer.StartArray();
    for (const int minutes : event.reminderMinutes)
        writer.Int(minutes);
    writer.EndArray();
    writer.EndObject();
    return true;
}

// Reading: a key that is missing or JSON null is "missing"; a present key of the wrong type makes
// the record unreadable (Malformed is thrown and caught per list).
struct Malformed
{
};

const Value *present(const Value *value)
{
    return value && !value->IsNull() ? value : nullptr;
}

// A member of a small nested object; the first of equal keys counts.
const Value *member(const Value &object, const char *key)
{
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : present(&it->value);
}

// The members of an event record that the reader knows, in the order they are written.
enum Field : std::uint8_t {
    IdField, TitleField, DateField, StartTimeField, EndTimeField, IsAllDayField, NotesField, ColorNameField,
    GoogleEventIdField, GoogleUpdatedField, IsDirtyField, AttachmentField, LocalEventIdField, LocationField,
    InstructorField, CategoryField, SeriesIdField, ReminderMinutesField, DriveFileField, FieldCount
};

constexpr std::string_view kFieldKeys[FieldCount] = {
    "id", "title", "date", "startTime", "endTime", "isAllDay", "notes", "colorName", "googleEventId",
    "googleUpdated", "isDirty", "attachment", StoredKeys::localEventIdMember, "location", "instructor",
    "category", "seriesId", "reminderMinutes", "driveFile"};

// Every known member of a record found in one walk over its members instead of one search per
// key; a record written by this codec has them in field order, so the next key is tried first.
// Like a search, the first of equal keys counts and JSON null reads as missing.
class Fields
{
public:
    explicit Fields(const Value &object)
    {
        int next = 0;
        for (const auto &entry : object.GetObject()) {
            const std::string_view key(entry.name.GetString(), entry.name.GetStringLength());
            for (int tried = 0; tried < FieldCount; ++tried) {
                const int field = (next + tried) % FieldCount;
                if (kFieldKeys[field] == key) {
                    if (!m_seen[field]) {
                        m_seen[field] = true;
                        m_values[field] = present(&entry.value);
                    }
                    next = field + 1;
                    break;
                }
            }
        }
    }
    const Value *operator[](Field field) const { return m_values[field]; }

private:
    const Value *m_values[FieldCount] = {};
    bool m_seen[FieldCount] = {};
};

QString toQString(const Value &value)
{
    return QString::fromUtf8(value.GetString(), qsizetype(value.GetStringLength()));
}

std::optional<QString> optionalString(const Value *value)
{
    if (!value)
        return std::nullopt;
    if (!value->IsString())
        throw Malformed{};
    return toQString(*value);
}

QString stringOr(const Value *value, const QString &fallback)
{
    return optionalString(value).value_or(fallback);
}

// Colour and category names repeat across thousands of events: each distinct text read on this
// thread is kept once and shared, sparing every later event an allocation and its memory.
QString sharedStringOr(const Value *value, const QString &fallback)
{
    if (!value)
        return fallback;
    if (!value->IsString())
        throw Malformed{};
    struct Known
    {
        QByteArray utf8;
        QString text;
    };
    thread_local std::vector<Known> known;
    const QByteArrayView utf8(value->GetString(), qsizetype(value->GetStringLength()));
    for (const Known &candidate : known) {
        if (candidate.utf8 == utf8)
            return candidate.text;
    }
    QString text = toQString(*value);
    constexpr std::size_t kMostKnown = 32; // beyond a palette and a few categories
    if (known.size() < kMostKnown)
        known.push_back(Known{utf8.toByteArray(), text});
    return text;
}

QString requiredString(const Value *value)
{
    auto text = optionalString(value);
    if (!text)
        throw Malformed{};
    return std::move(*text);
}

Instant requiredInstant(const Value *value)
{
    if (!value || !value->IsNumber())
        throw Malformed{};
    return Instant::fromSeconds(value->GetDouble());
}

std::optional<bool> optionalBool(const Value *value)
{
    if (!value)
        return std::nullopt;
    if (!value->IsBool())
        throw Malformed{};
    return value->GetBool();
}

std::optional<QString> optionalUuid(const Value *value)
{
    const auto text = optionalString(value);
    if (!text)
        return std::nullopt;
    const QString uuid = Uuid::normalized(*text);
    if (uuid.isEmpty())
        throw Malformed{};
    return uuid;
}

// The event's id: `knownId` (the row's own key) when given, yet the record's id must still be
// readable; the common case, the same canonical text, is recognised without making a QString.
QString eventId(const Value *value, const std::optional<QString> &knownId)
{
    if (!knownId) {
        auto id = optionalUuid(value);
        return id ? std::move(*id) : Uuid::create();
    }
    if (value && value->IsString()) {
        const QLatin1StringView text(value->GetString(), qsizetype(value->GetStringLength()));
        if (text == *knownId && Uuid::isCanonical(text))
            return *knownId;
    }
    optionalUuid(value);
    return *knownId;
}

int wholeNumber(const Value &value)
{
    if (value.IsInt())
        return value.GetInt();
    if (value.IsNumber()) {
        const double number = value.GetDouble();
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) <= 2147483647.0)
            return int(number);
    }
    throw Malformed{};
}

QList<int> reminderMinutes(const Value *value)
{
    if (!value)
        return {};
    if (!value->IsArray())
        throw Malformed{};
    QList<int> minutes;
    minutes.reserve(value->Size());
    for (const Value &element : value->GetArray())
        minutes.append(wholeNumber(element));
    return minutes;
}

// The link of an event: "attachment" when present, otherwise an older "driveFile" object, which
// never makes the record unreadable.
std::optional<EventAttachment> attachment(const Value *value, const Value *legacy)
{
    if (value) {
        if (!value->IsObject())
            throw Malformed{};
        return EventAttachment{requiredString(member(*value, "name")), requiredString(member(*value, "url"))};
    }
    if (!legacy || !legacy->IsObject())
        return std::nullopt;
    const Value *name = member(*legacy, "name");
    const Value *link = member(*legacy, "webViewLink");
    if (!name || !link || !name->IsString() || !link->IsString() || link->GetStringLength() == 0)
        return std::nullopt;
    return EventAttachment{toQString(*name), toQString(*link)};
}

CalendarEvent readEvent(const Value &object, const std::optional<QString> &knownId = std::nullopt)
{
    if (!object.IsObject())
        throw Malformed{};
    const Fields fields(object);
    CalendarEvent event;
    event.id = eventId(fields[IdField], knownId);
    event.title = requiredString(fields[TitleField]);
    event.date = requiredInstant(fields[DateField]);
    event.startTime = requiredInstant(fields[StartTimeField]);
    event.endTime = requiredInstant(fields[EndTimeField]);
    event.isAllDay = optionalBool(fields[IsAllDayField]).value_or(false);
    event.notes = stringOr(fields[NotesField], QString());
    event.colorName = sharedStringOr(fields[ColorNameField], QStringLiteral("Peacock"));
    event.googleEventId = optionalString(fields[GoogleEventIdField]);
    event.googleUpdated = optionalString(fields[GoogleUpdatedField]);
    event.isDirty = optionalBool(fields[IsDirtyField]).value_or(!event.googleEventId.has_value());
    event.attachment = attachment(fields[AttachmentField], fields[DriveFileField]);
    event.localEventId = optionalString(fields[LocalEventIdField]);
    event.location = stringOr(fields[LocationField], QString());
    event.instructor = stringOr(fields[InstructorField], QString());
    event.category = sharedStringOr(fields[CategoryField], QStringLiteral("Event"));
    event.seriesId = optionalUuid(fields[SeriesIdField]);
    event.reminderMinutes = reminderMinutes(fields[ReminderMinutesField]);
    return event;
}

}

std::optional<QByteArray> encode(const QList<CalendarEvent> &events)
{
    // The list is re-encoded on every change; reusing one buffer spares the allocation and page
    // faults of several megabytes each time.
    thread_local rapidjson::StringBuffer buffer;
    buffer.Clear();
    Writer writer(buffer);
    writer.StartArray();
    for (const CalendarEvent &event : events) {
        if (!writeEvent(writer, event))
            return std::nullopt;
    }
    writer.EndArray();
    // Capacity in whole 256 KiB steps: a list that grows by an event or two asks the allocator
    // for the size it just freed, so the memory is reused instead of mapped (and faulted) afresh.
    const qsizetype size = qsizetype(buffer.GetSize());
    constexpr qsizetype step = 256 * 1024;
    QByteArray encoded;
    encoded.reserve((size / step + 1) * step);
    encoded.append(buffer.GetString(), size);
    return encoded;
}

std::optional<QList<CalendarEvent>> decode(const QByteArray &json)
{
    rapidjson::Document document;
    document.Parse<rapidjson::kParseFullPrecisionFlag>(json.constData(), size_t(json.size()));
    if (document.HasParseError() || !document.IsArray())
        return std::nullopt;
    QList<CalendarEvent> events;
    events.reserve(document.Size());
    try {
        for (const Value &element : document.GetArray())
            events.append(readEvent(element));
    } catch (const Malformed &) {
        return std::nullopt;
    }
    return events;
}

std::optional<QByteArray> encodeEvent(const CalendarEvent &event)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    if (!writeEvent(writer, event))
        return std::nullopt;
    return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

std::optional<CalendarEvent> decodeEvent(QByteArrayView json, const std::optional<QString> &knownId)
{
    // Rows are decoded by the thousand at start: the text is parsed in place in a buffer of this
    // thread, so its strings are never copied, and the values and the parser's stack live in
    // buffers of this thread too (a pool grows into the heap only for an unusually large row):
    // a row costs no allocation of the parser's own.
    thread_local std::vector<char> text;
    text.assign(json.begin(), json.end());
    text.push_back('\0');
    using Pool = rapidjson::MemoryPoolAllocator<>;
    thread_local char valueBuffer[32 * 1024];
    thread_local char stackBuffer[4 * 1024];
    Pool values(valueBuffer, sizeof valueBuffer);
    Pool stack(stackBuffer, sizeof stackBuffer);
    rapidjson::GenericDocument<rapidjson::UTF8<>, Pool, Pool> document(&values, sizeof stackBuffer / 2, &stack);
    document.ParseInsitu<rapidjson::kParseFullPrecisionFlag>(text.data());
    std::optional<CalendarEvent> event;
    try {
        if (!document.HasParseError())
            event = readEvent(document, knownId);
    } catch (const Malformed &) {
    }
    // An unusually large row does not keep its buffer for the rest of the run.
    constexpr std::size_t kKeptBuffer = 64 * 1024;
    if (text.capacity() > kKeptBuffer)
        std::vector<char>().swap(text);
    return event;
}

QByteArray joinEncoded(const QList<QByteArray> &elements)
{
    qsizetype size = 2 + elements.size();
    for (const QByteArray &element : elements)
        size += element.size();
    QByteArray list;
    list.reserve(size);
    list.append('[');
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (i > 0)
            list.append(',');
        list.append(elements.at(i));
    }
    list.append(']');
    return list;
}

}
