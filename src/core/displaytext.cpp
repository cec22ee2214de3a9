#include "displaytext.h"

namespace DisplayText {

QString beginning(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype length = std::max<qsizetype>(limit, 0);
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

QString shortened(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    return beginning(text, limit) + QStringLiteral("…");
}

}
