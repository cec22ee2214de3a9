#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Colours, text styles and a few metrics of the interface, so that no view carries a literal
// colour or font size. Sizes are device-independent pixels at the desktop's normal text size; the
// text styles grow with the desktop's text size (textScale), and so must every length that holds
// text: `height: Theme.scaled(44)`. The system colours have a light and a dark value and follow the
// desktop's style (DesktopAppearance); the accent and white stay.
//   Label { font: Theme.headline; color: Theme.secondary }
//   Label { font: Theme.font(Theme.Subheadline, Font.DemiBold) }
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // True while the desktop asks for a dark style; the system colours follow it.
    Q_PROPERTY(bool dark READ isDark NOTIFY colorsChanged)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor systemBackground READ systemBackground NOTIFY colorsChanged)
    Q_PROPERTY(QColor groupedBackground READ groupedBackground NOTIFY colorsChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY colorsChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY colorsChanged)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY colorsChanged)
    Q_PROPERTY(QColor separator READ separator NOTIFY colorsChanged)
    Q_PROPERTY(QColor gray4 READ gray4 NOTIFY colorsChanged)
    Q_PROPERTY(QColor gray5 READ gray5 NOTIFY colorsChanged)
    Q_PROPERTY(QColor red READ red NOTIFY colorsChanged)
    Q_PROPERTY(QColor green READ green NOTIFY colorsChanged)
    Q_PROPERTY(QColor purple READ purple NOTIFY colorsChanged)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor yellow READ yellow CONSTANT)
    Q_PROPERTY(QColor blue READ blue CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor dimming READ dimming CONSTANT)

    Q_PROPERTY(QFont largeTitle READ largeTitle CONSTANT)
    Q_PROPERTY(QFont title READ title CONSTANT)
    Q_PROPERTY(QFont title2 READ title2 CONSTANT)
    Q_PROPERTY(QFont title3 READ title3 CONSTANT)
    Q_PROPERTY(QFont headline READ headline CONSTANT)
    Q_PROPERTY(QFont body READ body CONSTANT)
    Q_PROPERTY(QFont callout READ callout CONSTANT)
    Q_PROPERTY(QFont subheadline READ subheadline CONSTANT)
    Q_PROPERTY(QFont footnote READ footnote CONSTANT)
    Q_PROPERTY(QFont caption READ caption CONSTANT)
    Q_PROPERTY(QFont caption2 READ caption2 CONSTANT)
    // How much larger than normal the desktop shows text: 1 normally, 2 at 200 %. Read at start.
    Q_PROPERTY(qreal textScale READ textScale CONSTANT)
    Q_PROPERTY(int bodySize READ bodySize CONSTANT)
    Q_PROPERTY(int titleSize READ titleSize CONSTANT)

    Q_PROPERTY(int standardPadding READ standardPadding CONSTANT)
    Q_PROPERTY(int rowHeight READ rowHeight CONSTANT)
    Q_PROPERTY(int groupCornerRadius READ groupCornerRadius CONSTANT)

public:
    enum TextStyle {
        LargeTitle,
        Title,
        Title2,
        Title3,
        Headline,
        Body,
        Callout,
        Subheadline,
        Footnote,
        Caption,
        Caption2,
    };
    Q_ENUM(TextStyle)

    explicit Theme(QObject *parent = nullptr);
    // A theme at a given text scale, whatever the desktop says.
    explicit Theme(qreal textScale, QObject *parent = nullptr);

    // The desktop's text scale: the logical resolution the application turns its point-sized
    // fonts into pixels with (the desktop's font DPI, QT_FONT_DPI), over the standard 96.
    static qreal desktopTextScale();
    // The text scale for a font resolution, kept to a sane range; 1 for a resolution that is no number.
    static qreal textScaleForDpi(qreal dpi);

    bool isDark() const { return m_dark; }
    QColor accent() const;
    QColor systemBackground() const;
    // The grey behind grouped form sections.
    QColor groupedBackground() const;
    QColor primary() const;
    QColor secondary() const;
    QColor tertiary() const;
    QColor separator() const;
    QColor gray4() const;
    QColor gray5() const;
    QColor red() const;
    QColor green() const;
    QColor purple() const;
    QColor orange() const;
    QColor yellow() const;
    QColor blue() const;
    QColor white() const;
    // The veil behind modal sheets and dialogs.
    QColor dimming() const;

    // A text style, optionally with another weight (a QFont::Weight, Font.* in QML; -1 keeps it).
    Q_INVOKABLE QFont font(TextStyle style, int weight = -1) const;
    // The system font at a size no text style covers, for the few places that need one; `size`
    // is at the normal text size and grows with textScale like the styles.
    Q_INVOKABLE QFont systemFont(qreal size, int weight = QFont::Normal) const;
    // A length that holds text (a row, a chip, a field), grown with the text and rounded to
    // whole pixels; at the normal text size it is `length` itself.
    Q_INVOKABLE qreal scaled(qreal length) const;

    QFont largeTitle() const { return font(LargeTitle); }
    QFont title() const { return font(Title); }
    QFont title2() const { return font(Title2); }
    QFont title3() const { return font(Title3); }
    QFont headline() const { return font(Headline); }
    QFont body() const { return font(Body); }
    QFont callout() const { return font(Callout); }
    QFont subheadline() const { return font(Subheadline); }
    QFont footnote() const { return font(Footnote); }
    QFont caption() const { return font(Caption); }
    QFont caption2() const { return font(Caption2); }
    qreal textScale() const { return m_textScale; }
    int bodySize() const { return qRound(17 * m_textScale); }
    int titleSize() const { return qRound(28 * m_textScale); }

    int standardPadding() const { return 16; }
    int rowHeight() const { return 44; }
    int groupCornerRadius() const { return 10; }

signals:
    void colorsChanged();

private:
    void followAppearance();

    bool m_dark = false;
    qreal m_textScale = 1;
};
