/*
 * Keeps an iCalendar file as logical lines, each with its raw bytes, upper-cased name, kind and
 * nesting depth, so an edit replaces only the lines it touches and text() joins the rest
 * unchanged. The constructor splits and classifies the lines and records whether BEGIN/END pairs
 * nest inside one VCALENDAR. Event methods first find a VEVENT's BEGIN..END range at depth two and
 * then work inside it. New lines are folded and get the file's own line ending. components() is a
 * separate one-pass reader that builds no line list.
 */
#include "icstext.h"

#include <algorithm>

namespace {

// The fold width in octets; a continuation line's leading space counts within it.
constexpr qsizetype kFoldWidth = 75;
const QByteArray kEvent = "VEVENT";
// Depth of lines directly inside the VCALENDAR; a VEVENT's own lines have depth 2 and a VALARM's
// have depth 3.
constexpr int kCalendarDepth = 1;
constexpr int kEventDepth = 2;

// The line without its line ending and with its continuation lines joined.
QByteArray unfolded(const QByteArray &raw)
{
    QByteArray line;
    line.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // Line endings are dropped, and a space or tab right after one is the fold marker and is
        // dropped too: "SUMMARY:Te\r\n st" gives "SUMMARY:Test".
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
            if (i + 1 < raw.size() && (raw[i + 1] == ' ' || raw[i + 1] == '\t'))
                ++i;
            continue;
        }
        line += c;
    }
    return line;
}

// Where the value starts: after the first colon outside a quoted parameter value.
qsizetype valueColon(const QByteArray &line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // Quotes toggle, so in ATTENDEE;CN="A:B":mailto:x the colon inside the quotes is skipped
        // and the one after them is answered.
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

// The name and parameters of a line's prefix, split at semicolons outside quotes.
QList<QByteArray> prefixParts(const QByteArray &prefix)
{
    QList<QByteArray> parts;
    QByteArray part;
    bool quoted = false;
    for (const char c : prefix) {
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            parts.append(part);
            part.clear();
            continue;
        }
        part += c;
    }
    parts.append(part);
    return parts;
}

}

IcsText::IcsText(const QByteArray &text)
{
    // Only a file with bare LF endings and no CRLF keeps LF for the lines added later; everything
    // else gets CRLF.
    if (!text.contains("\r\n") && text.contains('\n'))
        m_newline = "\n";
    // Physical lines, each with its ending; a line starting with a space or tab continues the one
    // before it.
    QList<QByteArray> logical;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end + 1;
        const QByteArray physical = text.mid(start, end - start);
        // A continuation before any line exists becomes a line of its own.
        if (!logical.isEmpty() && (physical.startsWith(' ') || physical.startsWith('\t')))
            logical.last() += physical;
        else
            logical.append(physical);
        start = end;
    }

    QList<QByteArray> open;
    bool closed = false;
    m_wellFormed = true;
    for (const QByteArray &raw : std::as_const(logical)) {
        // The depth passed is the count of open components; a BEGIN overwrites it with the count
        // after its own push.
        Line line = lineOf(raw, int(open.size()));
        if (line.kind == Line::Begin) {
            // A malformed BEGIN is still pushed and kept, so the rest of the file is read on and
            // text() loses nothing.
            if (closed || (open.isEmpty() && line.name != "VCALENDAR"))
                m_wellFormed = false;
            open.append(line.name);
            line.depth = int(open.size());
        } else if (line.kind == Line::End) {
            // A mismatched END leaves the stack unchanged.
            if (open.isEmpty() || open.last() != line.name)
                m_wellFormed = false;
            else
                open.removeLast();
            closed = closed || open.isEmpty();
        } else if (!line.name.isEmpty() && (open.isEmpty() || closed)) {
            m_wellFormed = false;
        }
        m_lines.append(line);
    }
    // Well-formed also needs every component closed and at least one outermost END.
    m_wellFormed = m_wellFormed && open.isEmpty() && closed;
}

IcsText::Line IcsText::lineOf(const QByteArray &raw, int depth)
{
    Line line;
    line.raw = raw;
    line.depth = depth;
    const QByteArray text = unfolded(raw);
    qsizetype nameEnd = 0;
    while (nameEnd < text.size() && text[nameEnd] != ';' && text[nameEnd] != ':')
        ++nameEnd;
    // The name runs to the first semicolon or colon and is upper-cased, so "dtstart;TZID=X:..." is
    // named "DTSTART".
    line.name = text.left(nameEnd).trimmed().toUpper();
    if (line.name == "BEGIN" || line.name == "END") {
        line.kind = line.name == "BEGIN" ? Line::Begin : Line::End;
        const qsizetype colon = valueColon(text);
        // BEGIN and END take the component's name from their value; without a colon the name is
        // empty.
        line.name = colon < 0 ? QByteArray() : text.mid(colon + 1).trimmed().toUpper();
    }
    return line;
}

// Depths follow from the BEGIN and END lines; called after lines were added or removed.
void IcsText::reindex()
{
    // END keeps the depth of the component it closes before stepping out: VCALENDAR BEGIN 1,
    // VEVENT BEGIN 2, VEVENT END 2, VCALENDAR END 1.
    int depth = 0;
    for (Line &line : m_lines) {
        if (line.kind == Line::Begin) {
            line.depth = ++depth;
        } else if (line.kind == Line::End) {
            line.depth = depth--;
        } else {
            line.depth = depth;
        }
    }
}

int IcsText::eventCount() const
{
    int count = 0;
    for (const Line &line : m_lines)
        count += line.kind == Line::Begin && line.depth == kEventDepth && line.name == kEvent;
    return count;
}

IcsText::Range IcsText::eventRange(int event) const
{
    int seen = 0;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines[i];
        if (line.kind != Line::Begin || line.depth != kEventDepth || line.name != kEvent)
            continue;
        // The first `event` matches are skipped, so event 0 is the first VEVENT.
        if (seen++ < event)
            continue;
        for (qsizetype j = i + 1; j < m_lines.size(); ++j) {
            // Nested components' ENDs have depth 3, so the first depth-2 END is the event's own;
            // without one the empty range makes callers do nothing.
            if (m_lines[j].kind == Line::End && m_lines[j].depth == kEventDepth)
                return Range{i, j};
        }
        break;
    }
    return Range{};
}

qsizetype IcsText::insertionPoint(const Range &range) const
{
    // New properties go before the first nested component, a VALARM for example.
    for (qsizetype i = range.begin + 1; i < range.end; ++i) {
        if (m_lines[i].kind == Line::Begin)
            return i;
    }
    return range.end;
}

QList<qsizetype> IcsText::ownLines(const Range &range, const QByteArray &name) const
{
    QList<qsizetype> found;
    for (qsizetype i = range.begin + 1; i < range.end; ++i) {
        const Line &line = m_lines[i];
        // The depth test leaves out properties of nested components.
        if (line.kind == Line::Property && line.depth == kEventDepth && line.name == name)
            found.append(i);
    }
    return found;
}

QByteArray IcsText::withEnding(const QByteArray &line) const
{
    // folded() breaks with CRLF; this turns that into the file's own ending.
    return folded(line).replace("\r\n", m_newline) + m_newline;
}

void IcsText::setProperty(int event, const QByteArray &name, const QList<QByteArray> &lines)
{
    const Range range = eventRange(event);
    if (range.begin < 0)
        return;
    const QList<qsizetype> existing = ownLines(range, name);
    qsizetype at = existing.isEmpty() ? insertionPoint(range) : existing.first();
    // Removing from the back keeps the smaller indices valid, and `at` lies before every removed
    // line, so it still points to the right place; an empty `lines` only removes.
    for (auto it = existing.crbegin(); it != existing.crend(); ++it)
        m_lines.removeAt(*it);
    for (const QByteArray &line : lines)
        m_lines.insert(at++, lineOf(withEnding(line), kEventDepth));
}

bool IcsText::hasProperty(int event, const QByteArray &name) const
{
    const Range range = eventRange(event);
    return range.begin >= 0 && !ownLines(range, name).isEmpty();
}

std::optional<QByteArray> IcsText::value(int event, const QByteArray &name) const
{
    const Range range = eventRange(event);
    const QList<qsizetype> existing = range.begin < 0 ? QList<qsizetype>() : ownLines(range, name);
    if (existing.isEmpty())
        return std::nullopt;
    const QByteArray text = unfolded(m_lines[existing.first()].raw);
    // Without a colon, valueColon answers -1 and the whole line is answered.
    return text.mid(valueColon(text) + 1);
}

void IcsText::setValue(int event, const QByteArray &name, const QByteArray &value, const QList<QByteArray> &dropped)
{
    const Range range = eventRange(event);
    if (range.begin < 0)
        return;
    const QList<qsizetype> existing = ownLines(range, name);
    if (existing.isEmpty()) {
        // With no such line yet, a plain "NAME:value" without parameters is added.
        setProperty(event, name, {name + ':' + value});
        return;
    }
    const QByteArray text = unfolded(m_lines[existing.first()].raw);
    const qsizetype colon = valueColon(text);
    const QList<QByteArray> parts = prefixParts(colon < 0 ? text : text.left(colon));
    QByteArray prefix = parts.first();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        // Each parameter's name is the text before '='. With `dropped` {"VALUE"},
        // "DTSTART;TZID=X;VALUE=DATE" keeps the prefix "DTSTART;TZID=X".
        if (!dropped.contains(parts[i].left(parts[i].indexOf('=')).trimmed().toUpper()))
            prefix += ';' + parts[i];
    }
    // Only the raw bytes change; name, kind and depth stay, so no reindex is needed.
    m_lines[existing.first()].raw = withEnding(prefix + ':' + value);
}

void IcsText::addLine(int event, const QByteArray &line)
{
    const Range range = eventRange(event);
    if (range.begin < 0)
        return;
    const QList<qsizetype> existing = ownLines(range, lineOf(line, kEventDepth).name);
    // A second ATTENDEE, for example, lands right after the event's last ATTENDEE.
    const qsizetype at = existing.isEmpty() ? insertionPoint(range) : existing.last() + 1;
    m_lines.insert(at, lineOf(withEnding(line), kEventDepth));
}

void IcsText::removeEvent(int event)
{
    const Range range = eventRange(event);
    // BEGIN through END inclusive; depths stay right because the removed lines balance, and later
    // events move down one position.
    if (range.begin >= 0)
        m_lines.remove(range.begin, range.end - range.begin + 1);
}

int IcsText::copyEvent(int event, const QList<QByteArray> &dropped)
{
    const Range range = eventRange(event);
    if (range.begin < 0)
        return -1;
    QList<Line> copy;
    for (qsizetype i = range.begin; i <= range.end; ++i) {
        const Line &line = m_lines[i];
        if (line.kind == Line::Property && line.depth == kEventDepth && dropped.contains(line.name))
            continue;
        Line copied = line;
        // The copy may follow a last line without ending.
        if (!copied.raw.endsWith('\n'))
            copied.raw += m_newline;
        copy.append(copied);
    }
    qsizetype calendarEnd = m_lines.size();
    // Finds the VCALENDAR's END from the back; the copy is inserted just before it.
    while (calendarEnd > 0 && !(m_lines[calendarEnd - 1].kind == Line::End && m_lines[calendarEnd - 1].depth == kCalendarDepth))
        --calendarEnd;
    m_lines.insert(calendarEnd - 1, copy.size(), Line{});
    for (qsizetype i = 0; i < copy.size(); ++i)
        m_lines[calendarEnd - 1 + i] = copy[i];
    // The inserted lines carry their old depths; reindex recounts them. The copy sits after the
    // calendar's other events, so its position is the last.
    reindex();
    return eventCount() - 1;
}

bool IcsText::holdsComponentsBesides(const QList<QByteArray> &kinds) const
{
    for (const Line &line : m_lines) {
        // Only components directly in the VCALENDAR count; a VTIMEZONE counts unless `kinds` names
        // it.
        if (line.kind == Line::Begin && line.depth == kEventDepth && !kinds.contains(line.name))
            return true;
    }
    return false;
}

QByteArray IcsText::text() const
{
    QByteArray text;
    for (const Line &line : m_lines)
        text += line.raw;
    return text;
}

QList<IcsText::Component> IcsText::components(const QByteArray &text, QList<QByteArray> *calendarLines)
{
    QList<Component> found;
    int depth = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        // One content line with its continuation lines.
        qsizetype end = start;
        // The content line extends while the next physical line starts with a space or tab.
        do {
            end = text.indexOf('\n', end);
            end = end < 0 ? text.size() : end + 1;
        } while (end < text.size() && (text[end] == ' ' || text[end] == '\t'));
        const QByteArray raw = text.mid(start, end - start);
        start = end;
        const Line line = lineOf(raw, depth);
        if (line.kind == Line::Begin) {
            // Only a component reaching depth 2 starts an entry; deeper BEGINs just raise the
            // depth, and their lines join the entry's text below.
            if (++depth == kEventDepth)
                found.append(Component{line.name, {}, {}, false});
        } else if (line.kind == Line::End) {
            if (depth >= kEventDepth && !found.isEmpty()) {
                found.last().text += raw;
                // The entry is complete once an END brings the depth back out of depth 2.
                found.last().isComplete = found.last().isComplete || depth == kEventDepth;
            }
            // Clamped so a stray END cannot make the depth negative.
            depth = std::max(0, depth - 1);
            continue;
        } else if (depth == kCalendarDepth && calendarLines && !line.name.isEmpty()) {
            calendarLines->append(unfolded(raw));
        } else if (depth == kEventDepth && line.name == "UID" && !found.isEmpty()) {
            const QByteArray value = unfolded(raw);
            found.last().uid = value.mid(valueColon(value) + 1).trimmed();
        }
        // The entry's BEGIN line is added here too, since the depth is already 2.
        if (depth >= kEventDepth && !found.isEmpty())
            found.last().text += raw;
    }
    return found;
}

QByteArray IcsText::folded(const QByteArray &line)
{
    if (line.size() <= kFoldWidth)
        return line;
    QByteArray result;
    qsizetype start = 0;
    qsizetype width = kFoldWidth;
    // A 160-octet line gives pieces of 75, 74 and 11 octets: after the first piece, the leading
    // space takes one octet of each width.
    while (line.size() - start > width) {
        qsizetype cut = start + width;
        // Never inside a UTF-8 sequence.
        while (cut > start + 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        result += line.mid(start, cut - start) + "\r\n ";
        start = cut;
        width = kFoldWidth - 1; // the leading space counts
    }
    return result + line.mid(start);
}

QByteArray IcsText::escapedText(const QByteArray &text)
{
    QByteArray escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        // Backslash, semicolon and comma get a backslash, and CRLF, CR or LF each become the two
        // characters \n: "a,b\r\nc" gives "a\,b\nc".
        case '\\':
        case ';':
        case ',':
            escaped += '\\';
            escaped += c;
            break;
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            escaped += "\\n";
            break;
        case '\n':
            escaped += "\\n";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}
