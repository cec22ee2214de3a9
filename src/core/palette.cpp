/*
 * Holds the fixed list of named event colours and converts between names, colours and colour
 * strings. palette() builds the list once; colourNamed() and nearestColourName() both search it,
 * so the entry order decides ties and the editor's order. Any name or string that matches nothing
 * falls back to the accent colour or the default name.
 */
#include "palette.h"

#include <algorithm>

const QList<PaletteColour> &palette()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // for every caller.
    static const QList<PaletteColour> colours = {
        {QStringLiteral("Tomato"), QColor::fromRgbF(0.84f, 0.20f, 0.15f)},
        {QStringLiteral("Tangerine"), QColor::fromRgbF(0.96f, 0.49f, 0.09f)},
        {QStringLiteral("Banana"), QColor::fromRgbF(0.96f, 0.75f, 0.13f)},
        {QStringLiteral("Sage"), QColor::fromRgbF(0.35f, 0.58f, 0.35f)},
        {QStringLiteral("Peacock"), QColor::fromRgbF(0.02f, 0.53f, 0.62f)},
        {QStringLiteral("Blueberry"), QColor::fromRgbF(0.16f, 0.26f, 0.65f)},
        {QStringLiteral("Lavender"), QColor::fromRgbF(0.45f, 0.45f, 0.85f)},
        {QStringLiteral("Grape"), QColor::fromRgbF(0.42f, 0.20f, 0.60f)},
        {QStringLiteral("Graphite"), QColor::fromRgbF(0.40f, 0.40f, 0.40f)},
    };
    return colours;
}

QString defaultColourName()
{
    return QStringLiteral("Peacock");
}

QColor colourNamed(const QString &name)
{
    for (const PaletteColour &entry : palette()) {
        if (entry.name == name)
            return entry.colour;
    }
    return accentColour();
}

QColor accentColour()
{
    static const QColor accent = QColor::fromRgbF(0.10f, 0.45f, 0.91f);
    return accent;
}

QString nearestColourName(const QString &colour)
{
    QString text = colour.trimmed();
    // CalDAV servers write "#RRGGBBAA"; QColor would read those digits as "#AARRGGBB".
    if (text.size() == 9 && text.startsWith(u'#'))
        text.truncate(7);
    const QColor wanted = QColor::fromString(text);
    if (!wanted.isValid())
        return defaultColourName();
    // Squared distance over red, green and blue, ignoring alpha; no square root is needed because
    // the values are only compared. For "#0000FF", Blueberry gives 0.0256 + 0.0676 + 0.1225 ≈
    // 0.216 and Lavender ≈ 0.428, so Blueberry is chosen.
    const auto distance = [&](const QColor &c) {
        const double r = c.redF() - wanted.redF(), g = c.greenF() - wanted.greenF(), b = c.blueF() - wanted.blueF();
        return r * r + g * g + b * b;
    };
    const QList<PaletteColour> &colours = palette();
    // min_element keeps the first of equal distances, so ties go to the earlier palette entry. The
    // list has nine entries, so the result always points at one.
    const auto nearest = std::min_element(colours.cbegin(), colours.cend(),
                                          [&](const PaletteColour &a, const PaletteColour &b) {
                                              return distance(a.colour) < distance(b.colour);
                                          });
    return nearest->name;
}
