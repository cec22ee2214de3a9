#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;

// The catalogue of the user's language: the languages of the LANGUAGE variable first (a
// colon-separated list such as "de:en"), then the locale's interface languages; the first that has
// a catalogue wins, and English (source texts with its own plural forms) is the fallback.
class Translations
{
public:
    struct Choice
    {
        QString catalogue; // "de", "en", ...: names :/i18n/dayloom_<catalogue>.qm
        Qt::LayoutDirection direction = Qt::LeftToRight; // of the user's first language
    };

    // The pure decision, for tests: catalogues lists the languages that have one.
    static Choice choose(const QString &languageVariable, const QStringList &uiLanguages,
                         const QStringList &catalogues);
    // The languages built into the application.
    static QStringList catalogues();

    // Installs the chosen catalogue (over the English plural forms, so a text missing from it
    // still reads right), Qt's own where one is installed, and the layout direction. The
    // translators belong to app. Without arguments: LANGUAGE and the system locale.
    static Choice install(QCoreApplication &app);
    static Choice install(QCoreApplication &app, const QString &languageVariable, const QStringList &uiLanguages);

    static constexpr auto kEnglish = "en";
};
