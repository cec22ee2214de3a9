#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// The text of an iCalendar file as content lines, changed in place: every line that no change
// touches keeps its bytes, folding and line ending. A program that parses and writes the file
// anew would drop what it does not understand (unknown components and parameters); changing only
// the lines that must change keeps all of it.
//
// Events are addressed by their position among the VEVENTs directly inside the VCALENDAR.
class IcsText
{
public:
    explicit IcsText(const QByteArray &text);

    // Whether the lines nest as BEGIN/END pairs inside one VCALENDAR.
    bool isWellFormed() const { return m_wellFormed; }
    int eventCount() const;

    // Replaces the event's own lines named `name` (not those of its VALARMs) by `lines`, at the
    // place of the first of them, else before the event's first nested component or its END.
    void setProperty(int event, const QByteArray &name, const QList<QByteArray> &lines);
    // The event's first line named `name` with a new value, its parameters kept except those
    // named in `dropped`.
    void setValue(int event, const QByteArray &name, const QByteArray &value, const QList<QByteArray> &dropped = {});
    bool hasProperty(int event, const QByteArray &name) const;
    // The value of the event's first line named `name`, unfolded, or nothing without one.
    std::optional<QByteArray> value(int event, const QByteArray &name) const;
    // Adds a line after the event's last line of the same name, else where setProperty would.
    void addLine(int event, const QByteArray &line);
    void removeEvent(int event);
    // A copy of the event, without its lines named in `dropped`, added before the VCALENDAR's
    // END. Answers the copy's position.
    int copyEvent(int event, const QList<QByteArray> &dropped);
    // Whether the VCALENDAR holds a component other than those named in `kinds`.
    bool holdsComponentsBesides(const QList<QByteArray> &kinds) const;

    QByteArray text() const;

    // One component directly inside a VCALENDAR, with its lines as they stand in the file.
    struct Component
    {
        QByteArray name;   // upper case, "VEVENT" for example
        QByteArray text;   // from its BEGIN line to its END line, endings included
        QByteArray uid;    // the value of its own UID line, unfolded; empty without one
        bool isComplete = false; // false when the file ends before the component's END
    };
    // The components of every VCALENDAR in `text`, in order, read in one pass for large files; the
    // calendars' own lines (METHOD, for example) go to `calendarLines`, unfolded.
    static QList<Component> components(const QByteArray &text, QList<QByteArray> *calendarLines = nullptr);

    // A content line folded at 75 octets, without line ending.
    static QByteArray folded(const QByteArray &line);
    // A TEXT value with its special characters escaped.
    static QByteArray escapedText(const QByteArray &text);

private:
    struct Line
    {
        QByteArray raw;      // as in the file, folding and line ending included
        QByteArray name;     // upper case; for BEGIN and END the component's name
        int depth = 0;       // of the component the line belongs to (BEGIN and END count as inside)
        enum Kind { Property, Begin, End } kind = Property;
    };
    struct Range
    {
        qsizetype begin = -1; // the BEGIN line
        qsizetype end = -1;   // the END line
    };

    static Line lineOf(const QByteArray &raw, int depth);
    void reindex();
    Range eventRange(int event) const;
    qsizetype insertionPoint(const Range &range) const;
    QList<qsizetype> ownLines(const Range &range, const QByteArray &name) const;
    QByteArray withEnding(const QByteArray &line) const;

    QList<Line> m_lines;
    QByteArray m_newline = "\r\n";
    bool m_wellFormed = false;
};
