/*
 * Gives QML the shared palette as names and colours in matching order, the default name, and name
 * lookup. It also translates the built-in colour names for display.
 */
#include "eventpalette.h"

#include "palette.h"

EventPalette::EventPalette(QObject *parent) : QObject(parent) {}

QStringList EventPalette::names() const
{
    QStringList names;
    for (const PaletteColour &entry : palette())
        names.append(entry.name);
    return names;
}

QVariantList EventPalette::colours() const
{
    QVariantList colours;
    for (const PaletteColour &entry : palette())
        colours.append(QVariant::fromValue(entry.colour));
    return colours;
}

QString EventPalette::defaultName() const
{
    return defaultColourName();
}

QColor EventPalette::colourNamed(const QString &name) const
{
    return ::colourNamed(name);
}

QString EventPalette::displayName(const QString &name) const
{
    //: Names of event colours, as a screen reader says them.
    static const char *const kNames[] = {
            QT_TR_NOOP("Tomato"),    QT_TR_NOOP("Tangerine"), QT_TR_NOOP("Banana"),
            QT_TR_NOOP("Sage"),      QT_TR_NOOP("Peacock"),   QT_TR_NOOP("Blueberry"),
            QT_TR_NOOP("Lavender"),  QT_TR_NOOP("Grape"),     QT_TR_NOOP("Graphite"),
    };
    // QT_TR_NOOP only marks the names for extraction. tr() looks each one up here, and only an
    // exact match of the stored English name is translated.
    for (const char *known : kNames) {
        if (name == QLatin1String(known))
            return tr(known);
    }
    return name;
}
