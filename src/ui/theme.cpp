/*
 * Supplies colour values chosen by the desktop's dark preference, and fonts and lengths scaled by
 * a text factor fixed at construction. The factor comes from the desktop's logical DPI over 96, or
 * from an explicit value, and is clamped to between 0.5 and 4. Fonts come from a table of base
 * pixel sizes and weights for each text style. The theme listens to DesktopAppearance and emits
 * colorsChanged only when the preference flips; fonts and lengths never change afterwards.
 */
#include "theme.h"

#include "desktopappearance.h"
#include "palette.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

struct StyleMetrics
{
    // Base pixel size at a text scale of 1.
    int size;
    QFont::Weight weight;
};

StyleMetrics metricsOf(Theme::TextStyle style)
{
    switch (style) {
    case Theme::LargeTitle: return {34, QFont::Normal};
    case Theme::Title: return {28, QFont::Normal};
    case Theme::Title2: return {22, QFont::Normal};
    case Theme::Title3: return {20, QFont::Normal};
    case Theme::Headline: return {17, QFont::DemiBold};
    case Theme::Body: return {17, QFont::Normal};
    case Theme::Callout: return {16, QFont::Normal};
    case Theme::Subheadline: return {15, QFont::Normal};
    case Theme::Footnote: return {13, QFont::Normal};
    case Theme::Caption: return {12, QFont::Normal};
    case Theme::Caption2: return {11, QFont::Normal};
    }
    // Reached only by a value outside the enum, such as an int passed from QML; it falls back to
    // the Body metrics.
    return {17, QFont::Normal};
}

// Secondary label colours are a blue-grey at reduced opacity: dark on light, pale on dark.
QColor labelGrey(bool dark, float opacity)
{
    // The opacity decides the role: 0.6 for secondary text, 0.3 for tertiary and 0.29 for
    // separators.
    return dark ? QColor::fromRgbF(0.92f, 0.92f, 0.96f, opacity) : QColor::fromRgbF(0.24f, 0.24f, 0.26f, opacity);
}

}

Theme::Theme(QObject *parent) : Theme(desktopTextScale(), parent) {}

// An explicit scale goes through textScaleForDpi as a DPI value, so it is clamped the same way.
// For example 2 becomes 192 dpi and back to 2, while 10 ends at 4.
Theme::Theme(qreal textScale, QObject *parent) : QObject(parent), m_textScale(textScaleForDpi(textScale * 96))
{
    // m_dark starts false, so a light desktop emits nothing here, and a dark one emits before
    // anyone listens.
    followAppearance();
    connect(&DesktopAppearance::shared(), &DesktopAppearance::prefersDarkChanged, this, &Theme::followAppearance);
}

qreal Theme::desktopTextScale()
{
    // Without a QGuiApplication, for example under a plain QCoreApplication, there is no screen to
    // ask and the scale is 1.
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                                          : nullptr;
    return screen ? textScaleForDpi(screen->logicalDotsPerInchY()) : 1.0;
}

qreal Theme::textScaleForDpi(qreal dpi)
{
    // Below half or beyond four times the normal size nothing fits any more; such a resolution is
    // a wrong setting rather than a wish.
    if (!std::isfinite(dpi) || dpi <= 0)
        return 1.0;
    // For example 144 dpi gives 1.5, and 24 dpi would give 0.25 but is held at 0.5.
    return std::clamp(dpi / 96.0, 0.5, 4.0);
}

void Theme::followAppearance()
{
    const bool dark = DesktopAppearance::shared().prefersDark();
    // Emits only when the preference actually flips.
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit colorsChanged();
}

QColor Theme::accent() const
{
    return accentColour();
}

QColor Theme::systemBackground() const
{
    return m_dark ? QColor(0x1c, 0x1c, 0x1e) : QColor(0xff, 0xff, 0xff);
}

QColor Theme::groupedBackground() const
{
    return m_dark ? QColor(0x00, 0x00, 0x00) : QColor(0xf2, 0xf2, 0xf7);
}

QColor Theme::primary() const
{
    return m_dark ? QColor(0xff, 0xff, 0xff) : QColor(0x00, 0x00, 0x00);
}

QColor Theme::secondary() const
{
    return labelGrey(m_dark, 0.6f);
}

QColor Theme::tertiary() const
{
    return labelGrey(m_dark, 0.3f);
}

QColor Theme::separator() const
{
    return labelGrey(m_dark, 0.29f);
}

QColor Theme::gray4() const
{
    return m_dark ? QColor(0x3a, 0x3a, 0x3c) : QColor(0xd1, 0xd1, 0xd6);
}

QColor Theme::gray5() const
{
    return m_dark ? QColor(0x2c, 0x2c, 0x2e) : QColor(0xe5, 0xe5, 0xea);
}

QColor Theme::red() const
{
    return m_dark ? QColor(0xff, 0x45, 0x3a) : QColor(0xff, 0x3b, 0x30);
}

QColor Theme::green() const
{
    return m_dark ? QColor(0x30, 0xd1, 0x58) : QColor(0x34, 0xc7, 0x59);
}

QColor Theme::purple() const
{
    return m_dark ? QColor(0xbf, 0x5a, 0xf2) : QColor(0xaf, 0x52, 0xde);
}

QColor Theme::orange() const
{
    return QColor(0xff, 0x95, 0x00);
}

QColor Theme::yellow() const
{
    return QColor(0xff, 0xcc, 0x00);
}

QColor Theme::blue() const
{
    return QColor(0x00, 0x7a, 0xff);
}

QColor Theme::white() const
{
    return QColor(0xff, 0xff, 0xff);
}

QColor Theme::dimming() const
{
    return QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.2f);
}

QFont Theme::font(TextStyle style, int weight) const
{
    const StyleMetrics metrics = metricsOf(style);
    // A weight of -1 keeps the style's weight; any other value is taken as a QFont::Weight.
    return systemFont(metrics.size, weight >= 0 ? weight : metrics.weight);
}

QFont Theme::systemFont(qreal size, int weight) const
{
    QFont result;
    // Rounded to whole pixels and kept at 1 or more. For example 17 at a scale of 1.25 is 21.25,
    // which rounds to 21.
    result.setPixelSize(qMax(1, qRound(size * m_textScale)));
    result.setWeight(QFont::Weight(weight));
    return result;
}

qreal Theme::scaled(qreal length) const
{
    // 44 at a scale of 1.1 is 48.4, which rounds to 48, so edges stay on whole pixels.
    return std::round(length * m_textScale);
}
