/*
 * Makes and checks the upper-case 8-4-4-4-12 text that UUIDs travel as. Text already in that shape
 * passes a character scan. Other 36-character text goes through QUuid parsing and comes back upper
 * case, and the all-zero value counts as no UUID.
 */
#include "uuid.h"

namespace Uuid {

QString create()
{
    return toText(QUuid::createUuid());
}

QString toText(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

namespace {

// True for 8-4-4-4-12 upper-case hexadecimal digits with hyphens: the form every stored id has,
// recognised without building a QUuid and its text again.
template <typename Text>
bool hasCanonicalShape(const Text &text)
{
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < 36; ++i) {
        const char16_t c = text.at(i).unicode();
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        const bool valid = hyphenPlace ? c == u'-' : (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
        if (!valid)
            return false;
    }
    return true;
}

}

QString normalized(const QString &text)
{
    if (text.size() != 36)
        return {};
    if (hasCanonicalShape(text) && text != u"00000000-0000-0000-0000-000000000000")
        return text;
    // Lower-case or mixed-case digits parse here and come back upper case.
    const QUuid uuid = QUuid::fromString(text);
    return uuid.isNull() ? QString() : toText(uuid);
}

bool isCanonical(const QString &text)
{
    // Without the emptiness test, empty text would equal its own empty normalization and count as
    // canonical.
    return !text.isEmpty() && normalized(text) == text;
}

bool isCanonical(QLatin1StringView text)
{
    return hasCanonicalShape(text) && text != QLatin1StringView("00000000-0000-0000-0000-000000000000");
}

}
