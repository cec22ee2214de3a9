// JSON bodies of the Google Calendar requests and the conversion to and from CalendarEvent.
#include "googlecalendarapi.h"
#include "googledateformat.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

using GoogleAPIClient::DecodingError;

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Full precision numbers; iterative so that deeply nested input cannot exhaust the stack;
// invalid UTF-8 is rejected.
constexpr unsigned kParseFlags =
        rapidjson::kParseFullPrecisionFlag | rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

void writeKey(JsonWriter &writer, const char *key)
{
    writer.Key(key);
}

// The length is explicit, so a text containing U+0000 is written in full rather than cut at the
// first zero byte.
void writeString(JsonWriter &writer, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    writer.String(utf8.constData(), rapidjson::SizeType(utf8.size()), true);
}

// An absent value becomes a JSON null rather than a missing key, so the key is present either way.
void writeOptionalString(JsonWriter &writer, const std::optional<QString> &text)
{
    if (text)
        writeString(writer, *text);
    else
        writer.Null();
}

// Both keys are always written, "dateTime" first. An all-day time therefore comes out as
// {"dateTime":null,"date":"yyyy-MM-dd"}.
void writeEventTime(JsonWriter &writer, const GoogleCalendarAPI::EventTime &time)
{
    writer.StartObject();
    writeKey(writer, "dateTime");
    writeOptionalString(writer, time.dateTime);
    writeKey(writer, "date");
    writeOptionalString(writer, time.date);
    writer.EndObject();
}

// Reads members the way Google's resources are read: a missing or null member is absent, a
// member of another type makes the whole document unreadable.
class Reader
{
public:
    // Many fields are read in a row and failed() is checked once at the end. Each read after a
    // failure still runs and returns its value or nothing.
    bool failed() const { return !m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    void fail(const QString &what)
    {
        // Only the first failure is kept, so the message names the earliest bad member in reading
        // order.
        if (m_error.isEmpty())
            m_error = what;
    }

    // The pointer points into the parsed document and is valid only while that document lives. A
    // member whose value is null reads the same as a missing one.
    const rapidjson::Value *member(const rapidjson::Value &object, const char *key)
    {
        const auto found = object.FindMember(key);
        if (found == object.MemberEnd() || found->value.IsNull())
            return nullptr;
        return &found->value;
    }

    // The member when it has the expected type; nothing when it is absent or of another type.
    const rapidjson::Value *typedMember(const rapidjson::Value &object, const char *key,
                                        bool (rapidjson::Value::*hasType)() const, const char *typeName)
    {
        const rapidjson::Value *value = member(object, key);
        // A member of the wrong type is reported as absent to the caller. The recorded failure
        // makes the whole decode return DecodingError.
        if (value && !(value->*hasType)()) {
            fail(QStringLiteral("\"%1\" is not %2").arg(QLatin1StringView(key), QLatin1StringView(typeName)));
            return nullptr;
        }
        return value;
    }

    std::optional<QString> optionalString(const rapidjson::Value &object, const char *key)
    {
        const rapidjson::Value *value = typedMember(object, key, &rapidjson::Value::IsString, "a string");
        if (!value)
            return std::nullopt;
        // The stored length is used rather than a terminating zero, so embedded NUL characters
        // survive.
        return QString::fromUtf8(value->GetString(), value->GetStringLength());
    }

    std::optional<GoogleCalendarAPI::EventTime> optionalEventTime(const rapidjson::Value &object, const char *key)
    {
        const rapidjson::Value *value = typedMember(object, key, &rapidjson::Value::IsObject, "an object");
        if (!value)
            return std::nullopt;
        // Either sub-key, or both, may be absent here. eventTimes later decides whether the pair
        // is usable.
        return GoogleCalendarAPI::EventTime{optionalString(*value, "dateTime"), optionalString(*value, "date")};
    }

    GoogleCalendarAPI::GoogleEvent event(const rapidjson::Value &value)
    {
        GoogleCalendarAPI::GoogleEvent event;
        // A default event is still returned so that a listing keeps reading. The recorded failure
        // rejects the page afterwards.
        if (!value.IsObject()) {
            fail(QStringLiteral("an event is not an object"));
            return event;
        }
        const std::optional<QString> id = optionalString(value, "id");
        // A missing id fails the decode, but the other fields are still read. The id is left
        // empty.
        if (!id)
            fail(QStringLiteral("an event has no \"id\""));
        event.id = id.value_or(QString());
        event.status = optionalString(value, "status");
        event.summary = optionalString(value, "summary");
        event.description = optionalString(value, "description");
        event.location = optionalString(value, "location");
        event.start = optionalEventTime(value, "start");
        event.end = optionalEventTime(value, "end");
        event.updated = optionalString(value, "updated");
        return event;
    }

private:
    QString m_error;
};

// The parsed document, or the reason it could not be parsed.
std::optional<QString> parse(rapidjson::Document &document, const QByteArray &json)
{
    // If parsing fails, the message carries rapidjson's byte offset and its English description of
    // the error.
    document.Parse<kParseFlags>(json.constData(), size_t(json.size()));
    if (!document.HasParseError())
        return std::nullopt;
    return QStringLiteral("invalid JSON at offset %1: %2")
            .arg(document.GetErrorOffset())
            .arg(QLatin1StringView(rapidjson::GetParseError_En(document.GetParseError())));
}

GoogleCalendarAPI::EventTime timedEventTime(Instant instant)
{
    return {GoogleDateFormat::formatDateTime(instant), std::nullopt};
}

// The day is taken in `calendar`'s time zone, not in UTC.
GoogleCalendarAPI::EventTime allDayEventTime(Instant instant, const Calendar &calendar)
{
    return {std::nullopt, GoogleDateFormat::formatDay(instant, calendar)};
}

// This is nothing when the time or its "dateTime" is missing. Otherwise it is whatever
// GoogleDateFormat makes of the text.
std::optional<Instant> timedInstant(const std::optional<GoogleCalendarAPI::EventTime> &time)
{
    if (!time || !time->dateTime)
        return std::nullopt;
    return GoogleDateFormat::parseDateTime(*time->dateTime);
}

std::optional<Instant> dayStart(const std::optional<GoogleCalendarAPI::EventTime> &time, const Calendar &calendar)
{
    if (!time || !time->date)
        return std::nullopt;
    return GoogleDateFormat::parseDay(*time->date, calendar);
}

} // namespace

// Summary, description and location are plain QStrings and are always written, as "" when empty. A
// patch therefore clears a field that was emptied locally.
QByteArray GoogleCalendarAPI::encodeWriteBody(const GoogleEventWrite &body)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    if (body.id) {
        writeKey(writer, "id");
        writeString(writer, *body.id);
    }
    writeKey(writer, "summary");
    writeString(writer, body.summary);
    writeKey(writer, "description");
    writeString(writer, body.description);
    writeKey(writer, "location");
    writeString(writer, body.location);
    writeKey(writer, "start");
    writeEventTime(writer, body.start);
    writeKey(writer, "end");
    writeEventTime(writer, body.end);
    writer.EndObject();
    // GetSize counts bytes, so the UTF-8 output is copied whole.
    return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

GoogleResult<GoogleCalendarAPI::GoogleEvent> GoogleCalendarAPI::decodeEvent(const QByteArray &json)
{
    rapidjson::Document document;
    if (const std::optional<QString> parseError = parse(document, json))
        return DecodingError{*parseError};
    Reader reader;
    // The root itself must be the event object. An array or a scalar root fails inside
    // Reader::event.
    GoogleEvent event = reader.event(document);
    if (reader.failed())
        return DecodingError{reader.error()};
    return event;
}

GoogleResult<GoogleCalendarAPI::EventsListResponse> GoogleCalendarAPI::decodeEventsPage(const QByteArray &json)
{
    rapidjson::Document document;
    if (const std::optional<QString> parseError = parse(document, json))
        return DecodingError{*parseError};
    // A root that is not an object has no members to look up, so it is rejected before any
    // reading.
    if (!document.IsObject())
        return DecodingError{QStringLiteral("the listing is not an object")};
    Reader reader;
    EventsListResponse page;
    // A missing or null "items" gives a page with no events, as for an empty calendar.
    if (const rapidjson::Value *items = reader.member(document, "items")) {
        if (!items->IsArray())
            return DecodingError{QStringLiteral("\"items\" is not an array")};
        page.items.reserve(items->Size());
        // Every item is appended even when it failed to decode. The check below then rejects the
        // whole page, so one bad event fails the entire listing.
        for (const rapidjson::Value &item : items->GetArray())
            page.items.append(reader.event(item));
    }
    // The tokens are read after the items. A token of the wrong type fails the page just as a bad
    // item does.
    page.nextPageToken = reader.optionalString(document, "nextPageToken");
    page.nextSyncToken = reader.optionalString(document, "nextSyncToken");
    if (reader.failed())
        return DecodingError{reader.error()};
    return page;
}

GoogleCalendarAPI::GoogleEventWrite GoogleCalendarAPI::makeWriteBody(const CalendarEvent &event, const Calendar &calendar)
{
    // The aggregate follows the member order: summary, description, location, start, end, id. The
    // id is left for the caller to set.
    GoogleEventWrite body{event.title, event.notes, event.location, {}, {}, std::nullopt};
    // For all-day events both bounds are written as calendar days. An event read by eventTimes as
    // the midnight of day D through the midnight of the next day is written back as those same two
    // dates, the second being Google's exclusive end.
    if (event.isAllDay) {
        body.start = allDayEventTime(event.startTime, calendar);
        body.end = allDayEventTime(event.endTime, calendar);
    } else {
        body.start = timedEventTime(event.startTime);
        body.end = timedEventTime(event.endTime);
    }
    return body;
}

std::optional<GoogleCalendarAPI::EventTimes> GoogleCalendarAPI::eventTimes(const GoogleEvent &event, const Calendar &calendar)
{
    // The timed form is tried first, so a time carrying both keys counts as timed. A timed start
    // paired with a date-only end fails both forms and gives nothing.
    const std::optional<Instant> timedStart = timedInstant(event.start);
    const std::optional<Instant> timedEnd = timedInstant(event.end);
    if (timedStart && timedEnd)
        return EventTimes{*timedStart, *timedEnd, false};
    const std::optional<Instant> allDayStart = dayStart(event.start, calendar);
    const std::optional<Instant> allDayEnd = dayStart(event.end, calendar);
    if (allDayStart && allDayEnd)
        return EventTimes{*allDayStart, *allDayEnd, true};
    // mergeGoogleEvents skips an event for which this returns nothing.
    return std::nullopt;
}
