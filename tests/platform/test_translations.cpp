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
};

void TestTranslations::choosesTheFirstLanguageWithACatalogue_data()
{
    QTest::addColumn<QString>("languageVariable");
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<Qt::LayoutDirection>("direction");

    const QStringList english{u"en-US"_s};
    QTest::newRow("LANGUAGE list before the locale") << u"de:en"_s << english << u"de"_s << Qt::LeftToRight;
    QTest::newRow("LANGUAGE entry without a catalogue is skipped") << u"fr:de"_s << english << u"de"_s << Qt::LeftToRight;
    QTest::newRow("LANGUAGE with country and encoding") << u"de_DE.UTF-8"_s << english << u"de"_s << Qt::LeftToRight;
    QTest::newRow("English first in LANGUAGE") << u"en:de"_s << QStringList{u"de-DE"_s} << u"en"_s << Qt::LeftToRight;
    QTest::newRow("locale's language, another country") << u""_s << QStringList{u"de-AT"_s, u"de"_s} << u"de"_s << Qt::LeftToRight;
    QTest::newRow("no catalogue: English") << u""_s << QStringList{u"fr-FR"_s, u"fr"_s} << u"en"_s << Qt::LeftToRight;
    QTest::newRow("C locale: English") << u""_s << QStringList{u"C"_s} << u"en"_s << Qt::LeftToRight;
    QTest::newRow("nothing at all: English") << u""_s << QStringList{} << u"en"_s << Qt::LeftToRight;
    QTest::newRow("Arabic mirrors, untranslated") << u""_s << QStringList{u"ar-EG"_s} << u"en"_s << Qt::RightToLeft;
    QTest::newRow("Hebrew through LANGUAGE") << u"he:de"_s << english << u"de"_s << Qt::RightToLeft;
}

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
    QCOMPARE(Translations::install(app, QStringLiteral("ar"), {}).catalogue, QStringLiteral("en"));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    QCOMPARE(Translations::install(app, QStringLiteral("de"), {}).catalogue, QStringLiteral("de"));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
}

QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
