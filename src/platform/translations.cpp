/*
 * Picks a translation catalogue from the LANGUAGE variable and the locale's interface languages,
 * then installs matching translators on the application. choose() normalises each listed name and
 * tries it, exact name first and then its base language, against the catalogues found in the
 * resource folder. install() loads Qt's catalogue, the English plural forms and the chosen
 * catalogue, in that order, and swaps out any translators this code installed before.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

const QString kResourceFolder = QStringLiteral(":/i18n");
const QString kPrefix = QStringLiteral("dayloom_");

// "de_DE.UTF-8", "de-DE" and "de_DE@euro" all name German (Germany); "C" and "POSIX" name none.
QString normalisedLanguage(QString name)
{
    // The codeset is cut at '.' first and the modifier at '@' next, so "de_DE.UTF-8@euro" also
    // ends as "de_DE".
    name = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0).trimmed();
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return {};
    return name;
}

// The catalogue for one language name: an exact one ("pt_BR") before the language's ("pt").
QString catalogueFor(const QString &language, const QStringList &catalogues)
{
    if (catalogues.contains(language))
        return language;
    // The exact match is case-sensitive, but the base is lowercased: "PT_BR" misses exactly and
    // then matches "pt".
    const QString base = language.section(QLatin1Char('_'), 0, 0).toLower();
    return catalogues.contains(base) ? base : QString();
}

QStringList preferredLanguages(const QString &languageVariable, const QStringList &uiLanguages)
{
    QStringList languages;
    // LANGUAGE entries come before the interface languages, and empty entries such as those in
    // "de::en" are skipped.
    const QStringList listed = languageVariable.split(QLatin1Char(':'), Qt::SkipEmptyParts) + uiLanguages;
    for (const QString &name : listed) {
        const QString language = normalisedLanguage(name);
        if (!language.isEmpty())
            languages.append(language);
    }
    return languages;
}

// Translators live as long as the application; installing a new set replaces the previous one.
void replaceTranslators(QCoreApplication &app, const QList<QTranslator *> &translators)
{
    // Only direct children with this name are removed, so translators installed by other code stay
    // in place.
    for (QTranslator *old : app.findChildren<QTranslator *>(QStringLiteral("dayloomTranslator"), Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    for (QTranslator *translator : translators) {
        translator->setObjectName(QStringLiteral("dayloomTranslator"));
        // With the application as parent, each translator lives until the next replacement or
        // until the application is destroyed.
        translator->setParent(&app);
        QCoreApplication::installTranslator(translator);
    }
}

QTranslator *loaded(const QString &file, const QString &folder = kResourceFolder)
{
    auto *translator = new QTranslator;
    // On failure the translator is deleted and null is returned, so the caller simply leaves it
    // out.
    if (translator->load(file, folder))
        return translator;
    delete translator;
    return nullptr;
}

}

Translations::Choice Translations::choose(const QString &languageVariable, const QStringList &uiLanguages,
                                          const QStringList &catalogues)
{
    const QStringList languages = preferredLanguages(languageVariable, uiLanguages);
    Choice choice;
    choice.catalogue = QString::fromLatin1(kEnglish);
    // The direction follows the first language even when it has no catalogue: with "ar:de" and
    // only "de" available, the catalogue is "de" but the direction is right-to-left.
    if (!languages.isEmpty())
        choice.direction = QLocale(languages.constFirst()).textDirection();
    for (const QString &language : languages) {
        const QString catalogue = catalogueFor(language, catalogues);
        if (!catalogue.isEmpty()) {
            choice.catalogue = catalogue;
            break;
        }
    }
    return choice;
}

QStringList Translations::catalogues()
{
    QStringList names;
    const QStringList files = QDir(kResourceFolder).entryList({kPrefix + QStringLiteral("*.qm")}, QDir::Files);
    for (const QString &file : files)
        names.append(file.mid(kPrefix.size()).chopped(3));
    return names;
}

Translations::Choice Translations::install(QCoreApplication &app)
{
    return install(app, qEnvironmentVariable("LANGUAGE"), QLocale::system().uiLanguages());
}

Translations::Choice Translations::install(QCoreApplication &app, const QString &languageVariable,
                                           const QStringList &uiLanguages)
{
    const Choice choice = choose(languageVariable, uiLanguages, catalogues());
    QList<QTranslator *> translators;
    // Installed later is asked first: the chosen catalogue, then English plural forms, then Qt's.
    if (QTranslator *qt = loaded(QStringLiteral("qtbase_") + choice.catalogue,
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        translators.append(qt);
    if (QTranslator *english = loaded(kPrefix + QString::fromLatin1(kEnglish)))
        translators.append(english);
    // English is already loaded as the plural-form layer, so it is not loaded a second time.
    if (choice.catalogue != QLatin1String(kEnglish)) {
        if (QTranslator *chosen = loaded(kPrefix + choice.catalogue))
            translators.append(chosen);
    }
    replaceTranslators(app, translators);
    // A plain QCoreApplication has no layout direction, so the direction is set only for a GUI
    // application.
    if (qobject_cast<QGuiApplication *>(&app))
        QGuiApplication::setLayoutDirection(choice.direction);
    return choice;
}
