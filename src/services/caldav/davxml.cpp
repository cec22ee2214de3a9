/*
 * Builds the XML bodies of WebDAV and CalDAV requests and reads multistatus answers into Resource
 * values. Every query goes through document(), which declares the four namespaces on the root
 * element, and most go through propfind(), which lists the wanted properties. Parsing passes one
 * QXmlStreamReader down by reference: parseMultistatus gives each response to readResponse, which
 * gives each propstat to readPropstat, which reads its prop into a fresh Resource and merges it
 * only when the status is 2xx or absent. Each helper returns with the reader at the end of the
 * element it was given, so the caller's loop can move on to the next sibling.
 */
#include "davxml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

namespace DavXml {

namespace {

const QString kDav = QStringLiteral("DAV:");
const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");
const QString kAppleIcal = QStringLiteral("http://apple.com/ns/ical/");
const QString kCalendarServer = QStringLiteral("http://calendarserver.org/ns/");

bool isStatusOk(const QString &statusLine)
{
    // "HTTP/1.1 200 OK"
    const QStringList parts = statusLine.split(u' ', Qt::SkipEmptyParts);
    // The code is the second space-separated word. "HTTP/1.1 200 OK" gives "200", which starts
    // with '2', so the result is true. "HTTP/1.1 404 Not Found" gives false, and so does a line of
    // fewer than two words.
    return parts.size() >= 2 && parts[1].startsWith(u'2');
}

int statusCode(const QString &statusLine)
{
    const QStringList parts = statusLine.split(u' ', Qt::SkipEmptyParts);
    // A missing or non-numeric code gives 0, because toInt returns 0 on failure.
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

bool is(const QXmlStreamReader &xml, const QString &ns, QStringView name)
{
    // Both the namespace URI and the local name must match, so the prefix a server chooses does
    // not matter.
    return xml.namespaceUri() == ns && xml.name() == name;
}

// The text of the first DAV:href inside the current element; leaves the reader at its end.
QString firstHref(QXmlStreamReader &xml)
{
    QString href;
    const int depth = 1;
    // The count starts at one because the caller has already opened the element. Each nested start
    // adds a level and each end removes one, so the loop stops just after that element's own end
    // tag.
    int level = depth;
    while (level > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // Only the first non-empty href is kept. readElementText consumes it through its end
            // tag, so the continue skips a level change that would cancel out anyway. A later href
            // counts as an ordinary nested element.
            if (is(xml, kDav, u"href") && href.isEmpty()) {
                href = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                continue;
            }
            ++level;
        } else if (xml.isEndElement()) {
            --level;
        }
    }
    return href;
}

// "#RRGGBBAA" and "#RRGGBB" both give "#RRGGBB"; anything else is ignored.
QString normalisedColour(const QString &text)
{
    const QString colour = text.trimmed();
    // Only '#' followed by six or eight hex digits passes. "#1e90ffcc" gives "#1E90FF". "blue" or
    // "#abc" give an empty string, which readPropstat does not merge.
    if (!colour.startsWith(u'#') || (colour.size() != 7 && colour.size() != 9))
        return {};
    for (qsizetype i = 1; i < colour.size(); ++i) {
        // toLatin1 turns a character outside Latin-1 into 0, which isxdigit rejects.
        if (!isxdigit(colour[i].toLatin1()))
            return {};
    }
    return colour.left(7).toUpper();
}

// Reads the children of a DAV:prop into `into`; the reader ends at the prop's end.
void readProp(QXmlStreamReader &xml, Resource &into)
{
    // The loop ends at the prop's end tag. Each branch must consume its element completely, so
    // that the next call lands on the following sibling.
    while (xml.readNextStartElement()) {
        if (is(xml, kDav, u"getetag")) {
            into.etag = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (is(xml, kCalendarServer, u"getctag")) {
            into.collectionTag = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (is(xml, kCalDav, u"calendar-data")) {
            // The data is kept as untrimmed UTF-8 bytes.
            into.calendarData = xml.readElementText(QXmlStreamReader::IncludeChildElements).toUtf8();
        } else if (is(xml, kDav, u"displayname")) {
            into.displayName = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (is(xml, kAppleIcal, u"calendar-color")) {
            into.colour = normalisedColour(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        } else if (is(xml, kDav, u"resourcetype")) {
            // Every child is skipped whole after the check. Only a CalDAV calendar child sets
            // isCalendar.
            while (xml.readNextStartElement()) {
                if (is(xml, kCalDav, u"calendar"))
                    into.isCalendar = true;
                xml.skipCurrentElement();
            }
        } else if (is(xml, kCalDav, u"supported-calendar-component-set")) {
            // A reported set without a VEVENT comp gives false. When the property is absent, the
            // default true stays.
            bool events = false;
            while (xml.readNextStartElement()) {
                if (is(xml, kCalDav, u"comp") && xml.attributes().value(QStringLiteral("name")).compare(u"VEVENT", Qt::CaseInsensitive) == 0)
                    events = true;
                xml.skipCurrentElement();
            }
            into.holdsEvents = events;
        } else if (is(xml, kDav, u"current-user-privilege-set")) {
            bool write = false;
            // The recursion descends through every nested element, and each level's loop ends at
            // its own end tag. So a write, all or write-content element at any depth counts, and
            // the reader finishes at the set's end.
            const auto scan = [&](auto &&self) -> void {
                while (xml.readNextStartElement()) {
                    if (is(xml, kDav, u"write") || is(xml, kDav, u"all") || is(xml, kDav, u"write-content"))
                        write = true;
                    self(self);
                }
            };
            scan(scan);
            // Assigning the optional records that the set was reported, even when it grants no
            // write.
            into.canWrite = write;
        } else if (is(xml, kDav, u"supported-report-set")) {
            // This uses the same recursive walk: a sync-collection element anywhere in the set
            // marks the report as offered.
            const auto scan = [&](auto &&self) -> void {
                while (xml.readNextStartElement()) {
                    if (is(xml, kDav, u"sync-collection"))
                        into.offersSyncCollection = true;
                    self(self);
                }
            };
            scan(scan);
        } else if (is(xml, kDav, u"current-user-principal")) {
            into.currentUserPrincipal = firstHref(xml);
        } else if (is(xml, kCalDav, u"calendar-home-set")) {
            into.calendarHomeSet = firstHref(xml);
        } else {
            xml.skipCurrentElement();
        }
    }
}

void readPropstat(QXmlStreamReader &xml, Resource &into)
{
    // Properties are collected in a separate Resource first, because the status usually follows
    // the prop and is only known after the loop.
    Resource found;
    QString status;
    while (xml.readNextStartElement()) {
        if (is(xml, kDav, u"prop"))
            readProp(xml, found);
        else if (is(xml, kDav, u"status"))
            status = xml.readElementText();
        else
            xml.skipCurrentElement();
    }
    // A propstat without a status element counts as successful.
    if (!status.isEmpty() && !isStatusOk(status))
        return;
    // Merge what this propstat reported into the resource.
    if (!found.etag.isEmpty())
        into.etag = found.etag;
    if (!found.collectionTag.isEmpty())
        into.collectionTag = found.collectionTag;
    if (!found.calendarData.isEmpty())
        into.calendarData = found.calendarData;
    if (!found.displayName.isEmpty())
        into.displayName = found.displayName;
    if (!found.colour.isEmpty())
        into.colour = found.colour;
    // Once any propstat sets isCalendar or offersSyncCollection, it stays true. holdsEvents
    // becomes false once any successful propstat reports a set without VEVENT.
    into.isCalendar = into.isCalendar || found.isCalendar;
    into.holdsEvents = into.holdsEvents && found.holdsEvents;
    // This tests whether the optional holds a value, so a reported false also replaces an earlier
    // true.
    if (found.canWrite)
        into.canWrite = found.canWrite;
    into.offersSyncCollection = into.offersSyncCollection || found.offersSyncCollection;
    if (!found.currentUserPrincipal.isEmpty())
        into.currentUserPrincipal = found.currentUserPrincipal;
    if (!found.calendarHomeSet.isEmpty())
        into.calendarHomeSet = found.calendarHomeSet;
}

Resource readResponse(QXmlStreamReader &xml)
{
    // status keeps its default of 200 unless the response carries its own status element.
    Resource resource;
    while (xml.readNextStartElement()) {
        // Only the first href names the resource; any later href falls through and is skipped.
        if (is(xml, kDav, u"href") && resource.href.isEmpty())
            resource.href = xml.readElementText().trimmed();
        else if (is(xml, kDav, u"propstat"))
            readPropstat(xml, resource);
        else if (is(xml, kDav, u"status"))
            resource.status = statusCode(xml.readElementText());
        else
            xml.skipCurrentElement();
    }
    return resource;
}

QByteArray document(const std::function<void(QXmlStreamWriter &)> &body)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    // The prefixes are declared before the first element, so they appear on whatever root element
    // body writes.
    xml.writeNamespace(kDav, QStringLiteral("d"));
    xml.writeNamespace(kCalDav, QStringLiteral("c"));
    xml.writeNamespace(kAppleIcal, QStringLiteral("i"));
    xml.writeNamespace(kCalendarServer, QStringLiteral("cs"));
    // body must write one root element. writeEndDocument closes anything it leaves open.
    body(xml);
    xml.writeEndDocument();
    return out;
}

QByteArray propfind(const QList<std::pair<QString, QString>> &properties)
{
    return document([&](QXmlStreamWriter &xml) {
        xml.writeStartElement(kDav, QStringLiteral("propfind"));
        xml.writeStartElement(kDav, QStringLiteral("prop"));
        // Each pair is a namespace and a local name, written as an empty element that names the
        // wanted property.
        for (const auto &[ns, name] : properties)
            xml.writeEmptyElement(ns, name);
        xml.writeEndElement();
        xml.writeEndElement();
    });
}

}

std::optional<Multistatus> parseMultistatus(const QByteArray &text)
{
    QXmlStreamReader xml(text);
    // Any other root element, or text with no element at all, gives nothing.
    if (!xml.readNextStartElement() || !is(xml, kDav, u"multistatus"))
        return std::nullopt;
    Multistatus result;
    while (xml.readNextStartElement()) {
        if (is(xml, kDav, u"response"))
            result.resources.append(readResponse(xml));
        else if (is(xml, kDav, u"sync-token"))
            result.syncToken = xml.readElementText().trimmed();
        else
            xml.skipCurrentElement();
    }
    // A syntax error or a truncated document stops the loops early with the reader in error, so
    // the partial result is discarded.
    if (xml.hasError())
        return std::nullopt;
    return result;
}

QByteArray principalQuery()
{
    return propfind({{kDav, QStringLiteral("current-user-principal")}});
}

QByteArray homeSetQuery()
{
    return propfind({{kCalDav, QStringLiteral("calendar-home-set")}});
}

QByteArray calendarListQuery()
{
    return propfind({{kDav, QStringLiteral("resourcetype")},
                     {kDav, QStringLiteral("displayname")},
                     {kAppleIcal, QStringLiteral("calendar-color")},
                     {kCalDav, QStringLiteral("supported-calendar-component-set")},
                     {kDav, QStringLiteral("current-user-privilege-set")},
                     {kDav, QStringLiteral("supported-report-set")}});
}

QByteArray etagQuery()
{
    return propfind({{kDav, QStringLiteral("resourcetype")}, {kDav, QStringLiteral("getetag")}});
}

QByteArray collectionTagQuery()
{
    return propfind({{kCalendarServer, QStringLiteral("getctag")}});
}

QByteArray syncCollectionQuery(const QString &syncToken)
{
    return document([&](QXmlStreamWriter &xml) {
        xml.writeStartElement(kDav, QStringLiteral("sync-collection"));
        xml.writeTextElement(kDav, QStringLiteral("sync-token"), syncToken);
        // Level 1 limits the report to the collection's immediate members.
        xml.writeTextElement(kDav, QStringLiteral("sync-level"), QStringLiteral("1"));
        xml.writeStartElement(kDav, QStringLiteral("prop"));
        xml.writeEmptyElement(kDav, QStringLiteral("getetag"));
        xml.writeEndElement();
        xml.writeEndElement();
    });
}

QByteArray multigetQuery(const QStringList &hrefs)
{
    return document([&](QXmlStreamWriter &xml) {
        xml.writeStartElement(kCalDav, QStringLiteral("calendar-multiget"));
        // prop is written before the hrefs, the order that calendar-multiget requires.
        xml.writeStartElement(kDav, QStringLiteral("prop"));
        xml.writeEmptyElement(kDav, QStringLiteral("getetag"));
        xml.writeEmptyElement(kCalDav, QStringLiteral("calendar-data"));
        xml.writeEndElement();
        for (const QString &href : hrefs)
            xml.writeTextElement(kDav, QStringLiteral("href"), href);
        xml.writeEndElement();
    });
}

}
