/*
 * Maps a local event id to a Google event id chosen by the client, and back again. derive builds
 * the id for one generation. parse inverts an id only when derive would produce exactly that id,
 * and next picks the id an event is created again under after Google deleted its previous one.
 * base32hex and fromBase32hex pack and unpack groups of 5 bits through a shift buffer. parse ends
 * by deriving again and comparing the result, so each Google id names at most one pair of local id
 * and generation.
 */
#include "googleeventid.h"

#include "uuid.h"

#include <QStringDecoder>

#include <algorithm>

namespace GoogleEventId {

namespace {

constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuv";
const QString kEncodedPrefix = QStringLiteral("vvv");
constexpr qsizetype kMinLength = 5;
constexpr qsizetype kMaxLength = 1024;
constexpr qsizetype kUuidDigits = 32;

// Each byte is shifted in and every full 5-bit group is emitted from the top. For the single byte
// "a" (0x61), the first 5 bits give 12, which is "c". The 3 bits left over are padded with zeros
// to 00100, giving "4", so the result is "c4". The reserve is ceil(8n/5), which is 2 here.
QString base32hex(const QByteArray &bytes)
{
    QString out;
    out.reserve((bytes.size() * 8 + 4) / 5);
    quint32 buffer = 0;
    int bits = 0;
    for (const char byte : bytes) {
        // Old bits shift out of the 32-bit buffer. Only the lowest `bits` bits are still read, and
        // there are never more than 12 of them.
        buffer = (buffer << 8) | quint8(byte);
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            out += QLatin1Char(kAlphabet[(buffer >> bits) & 0x1f]);
        }
    }
    // The trailing partial group is padded on the right with zero bits. This is the padding that
    // fromBase32hex requires to be zero.
    if (bits > 0)
        out += QLatin1Char(kAlphabet[(buffer << (5 - bits)) & 0x1f]);
    return out;
}

// Inverts base32hex. Any character outside "0"-"9" and "a"-"v" (upper case included) rejects the
// whole text. Decoding "c4" gives 12, then (12<<5)|4 = 388 with 10 bits, then byte 388>>2 = 0x61,
// leaving 2 bits (388&3 = 0) as padding.
std::optional<QByteArray> fromBase32hex(QStringView text)
{
    QByteArray out;
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar c : text) {
        int value = -1;
        if (c >= u'0' && c <= u'9')
            value = c.unicode() - u'0';
        else if (c >= u'a' && c <= u'v')
            value = c.unicode() - u'a' + 10;
        if (value < 0)
            return std::nullopt;
        buffer = (buffer << 5) | quint32(value);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            out.append(char((buffer >> bits) & 0xff));
        }
    }
    // What is left must be the zero padding of the last character, shorter than one byte.
    if ((buffer & ((1u << bits) - 1)) != 0)
        return std::nullopt;
    return out;
}

bool isLowerHex(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

} // namespace

std::optional<QString> derive(const QString &localId, int generation)
{
    if (localId.isEmpty() || generation < 0)
        return std::nullopt;
    // The compact UUID form is used only for generation 0. Every later generation of a UUID id
    // takes the prefixed form, for example the key "<uuid>#1".
    if (generation == 0 && Uuid::isCanonical(localId)) {
        QString digits = localId.toLower();
        digits.remove(u'-');
        return digits;
    }
    QString key = localId;
    if (generation > 0)
        key += u'#' + QString::number(generation);
    const QString id = kEncodedPrefix + base32hex(key.toUtf8());
    // Three characters go to the prefix, so at most 1021 encoded characters remain. A key of 638
    // UTF-8 bytes needs ceil(5104/5) = 1021 and fits, while 639 bytes needs 1023 and gives
    // nothing.
    if (id.size() < kMinLength || id.size() > kMaxLength)
        return std::nullopt;
    return id;
}

std::optional<Derived> parse(const QString &googleId)
{
    // The compact UUID form is returned as the canonical upper-case UUID with hyphens inserted at
    // 8, 13, 18 and 23, generation 0.
    if (googleId.size() == kUuidDigits && isLowerHex(googleId)) {
        QString canonical = googleId.toUpper();
        for (const int at : {8, 13, 18, 23})
            canonical.insert(at, u'-');
        return Derived{canonical, 0};
    }
    if (!googleId.startsWith(kEncodedPrefix))
        return std::nullopt;
    const auto bytes = fromBase32hex(QStringView(googleId).mid(kEncodedPrefix.size()));
    // A bare "vvv", or a payload that decodes to no bytes, names nothing.
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString key = decoder(*bytes);
    // Bytes that are not valid UTF-8 cannot come from derive, which always encodes a QString.
    if (decoder.hasError())
        return std::nullopt;
    Derived derived{key, 0};
    const qsizetype hash = key.lastIndexOf(u'#');
    // The position must be above 0, so a key that starts with "#" is never split into an empty
    // local id.
    if (hash > 0) {
        bool ok = false;
        const int generation = QStringView(key).mid(hash + 1).toInt(&ok);
        // The suffix counts only as plain decimal above 0. "abc#2" becomes ("abc", 2). "abc#07"
        // stays ("abc#07", 0), which deriving again still reproduces.
        if (ok && generation > 0 && QString::number(generation) == QStringView(key).mid(hash + 1))
            derived = Derived{key.left(hash), generation};
    }
    // Only the exact form derive() makes counts, so that one Google id names one local event.
    if (derive(derived.localId, derived.generation) != googleId)
        return std::nullopt;
    return derived;
}

std::optional<QString> next(const QString &localId, const QString &goneGoogleId)
{
    const std::optional<Derived> gone = parse(goneGoogleId);
    // If "abc" was last under its generation-1 id, it moves to generation 2. An id from another
    // local event, or one made by Google itself, starts the event over at generation 0.
    const int generation = gone && gone->localId == localId ? gone->generation + 1 : 0;
    return derive(localId, generation);
}

} // namespace GoogleEventId
