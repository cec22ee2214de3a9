/*
 * Tests how Translations picks a catalogue and layout direction from the LANGUAGE variable and the
 * UI languages, how it installs the catalogues built into the library, and how plural forms come
 * out of the installed catalogue for counts of 0, 1, 2 and 21.
 */
#include "translations.h"

#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void choosesTheFirstLanguageWithACatalogue_data();
    void choosesTheFirstLanguageWithACatalogue();
    void installsTheBuiltCatalogueAndDirection();
    void pluralFormsFollowTheCount_data();
    void pluralFormsFollowTheCount();
};

// In the rows, direction follows the first language asked for even where that language has no
// catalogue: Arabic falls back to the English catalogue but stays right-to-left, and Hebrew in
// LANGUAGE gives the German catalogue with right-to-left.
void TestTranslations::choosesTheFirstLanguageWithACatalogue_data()
{
    QTest::addColumn<QString>("languageVariable");
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<Qt::LayoutDirection>("direction");

    const QStringList english{u"en-US"_s};
    QTest::newRow("LANGUAGE list before the locale") << u"de:en"_s << english << u"de"_s << Qt::LeftToRight;
    // "fr" has no catalogue among de and en, so the next entry, de, is used.
    QTest::newRow("LANGUAGE entry without a catalogue is skipped") << u"fr:de"_s << english << u"de"_s << Qt::LeftToRight;
    // The country and encoding are stripped, and de_DE.UTF-8 matches the de catalogue.
    QTest::newRow("LANGUAGE with country and encoding") << u"de_DE.UTF-8"_s << english << u"de"_s << Qt::LeftToRight;
    QTest::newRow("English first in LANGUAGE") << u"en:de"_s << QStringList{u"de-DE"_s} << u"en"_s << Qt::LeftToRight;
    QTest::newRow("locale's language, another country") << u""_s << QStringList{u"de-AT"_s, u"de"_s} << u"de"_s << Qt::LeftToRight;
    QTest::newRow("no catalogue: English") << u""_s << QStringList{u"fr-FR"_s, u"fr"_s} << u"en"_s << Qt::LeftToRight;
    QTest::newRow("C locale: English") << u""_s << QStringList{u"C"_s} << u"en"_s << Qt::LeftToRight;
    QTest::newRow("nothing at all: English") << u""_s << QStringList{} << u"en"_s << Qt::LeftToRight;
    QTest::newRow("Arabic mirrors, untranslated") << u""_s << QStringList{u"ar-EG"_s} << u"en"_s << Qt::RightToLeft;
    QTest::newRow("Hebrew through LANGUAGE") << u"he:de"_s << english << u"de"_s << Qt::RightToLeft;
}

// The available catalogues are passed in explicitly, so these rows do not depend on which
// catalogues were built.
void TestTranslations::choosesTheFirstLanguageWithACatalogue()
{
    QFETCH(QString, languageVariable);
    QFETCH(QStringList, uiLanguages);
    const Translations::Choice choice
            = Translations::choose(languageVariable, uiLanguages, {QStringLiteral("de"), QStringLiteral("en")});
    QTEST(choice.catalogue, "catalogue");
    QTEST(choice.direction, "direction");
}

// The catalogues are built into the library: German installs and turns back to English, and the
// direction follows the language.
void TestTranslations::installsTheBuiltCatalogueAndDirection()
{
    const QStringList built = Translations::catalogues();
    QVERIFY2(built.contains(QStringLiteral("de")) && built.contains(QStringLiteral("en")), qPrintable(built.join(u' ')));

    auto &app = *QCoreApplication::instance();
    // Installing "ar" yields the English catalogue but sets right-to-left. Installing "de" next
    // checks that the direction, which applies to the whole application, is set back to
    // left-to-right.
    QCOMPARE(Translations::install(app, QStringLiteral("ar"), {}).catalogue, QStringLiteral("en"));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    QCOMPARE(Translations::install(app, QStringLiteral("de"), {}).catalogue, QStringLiteral("de"));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
}

// The built catalogues give each count its form: German and English both have one form for 1
// and another for 0, 2 and 21 (no "21 event" as in languages that look at the last digit).
void TestTranslations::pluralFormsFollowTheCount_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QStringList>("expected"); // for 0, 1, 2 and 21

    QTest::newRow("en events") << u"en"_s << QByteArray("CalendarFiles") << QByteArray("%n events")
                               << QStringList{u"0 events"_s, u"1 event"_s, u"2 events"_s, u"21 events"_s};
    QTest::newRow("de events") << u"de"_s << QByteArray("CalendarFiles") << QByteArray("%n events")
                               << QStringList{u"0 Termine"_s, u"1 Termin"_s, u"2 Termine"_s, u"21 Termine"_s};
    QTest::newRow("en hours") << u"en"_s << QByteArray("ReminderChoices") << QByteArray("%n hours")
                              << QStringList{u"0 hours"_s, u"1 hour"_s, u"2 hours"_s, u"21 hours"_s};
    QTest::newRow("de photos not added")
            << u"de"_s << QByteArray("PhotoStripStore") << QByteArray("%n photos couldn't be added.")
            << QStringList{u"0 Fotos konnten nicht hinzugefügt werden."_s, u"1 Foto konnte nicht hinzugefügt werden."_s,
                           u"2 Fotos konnten nicht hinzugefügt werden."_s, u"21 Fotos konnten nicht hinzugefügt werden."_s};
}

// Each row installs its own language, replacing the one installed by the row before, and then
// translates the source for each count with %n.
void TestTranslations::pluralFormsFollowTheCount()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, source);
    QFETCH(QStringList, expected);
    Translations::install(*QCoreApplication::instance(), language, {});
    // 21 is included because languages that look at the last digit would use the singular for it,
    // and German and English must not.
    const int counts[] = {0, 1, 2, 21};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(QCoreApplication::translate(context.constData(), source.constData(), nullptr, counts[i]), expected[i]);
}

QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
