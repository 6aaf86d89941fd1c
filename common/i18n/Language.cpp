/*
 * Holds the program's interface language in a file-local global and swaps the Arabic translators
 * in and out when it changes. The Lng table keeps a language number per computer name; reading and
 * storing go through a Dataset that locates the CName row.
 */
#include "Language.h"

#include "db/Dataset.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>
#include <memory>
#include <vector>

namespace orbalt::i18n {

namespace {

Language g_language = Language::English;
// Owns the translators that loaded and installed; removeArabic uninstalls and frees them.
std::vector<std::unique_ptr<QTranslator>> g_translators;

// Every compiled `*_ar.qm` of the program's resources: one per area of the code.
void installArabic()
{
    QDir dir(QStringLiteral(":/i18n"));
    for (auto const& file : dir.entryList({QStringLiteral("*_ar.qm")}, QDir::Files, QDir::Name)) {
        auto tr = std::make_unique<QTranslator>();
        // A file that fails to load or install is freed at the end of this iteration and not kept.
        if (tr->load(dir.filePath(file)) && QCoreApplication::installTranslator(tr.get()))
            g_translators.push_back(std::move(tr));
    }
}

void removeArabic()
{
    for (auto& tr : g_translators)
        QCoreApplication::removeTranslator(tr.get());
    g_translators.clear();
}

} // namespace

Language languageFromNumber(int number)
{
    return number == 2 ? Language::Arabic : Language::English;
}

QString languageName(Language lang)
{
    return lang == Language::Arabic ? QStringLiteral("Arabic") : QStringLiteral("English");
}

Language currentLanguage()
{
    return g_language;
}

void setCurrentLanguage(Language lang)
{
    // Setting the same language again does nothing, so translators are never installed twice.
    if (lang == g_language)
        return;
    removeArabic();
    if (lang == Language::Arabic)
        installArabic();
    g_language = lang;
}

std::optional<Language> readWorkstationLanguage(db::Database& master, QString const& computerName)
{
    db::Dataset lng(master, schema::table(u"Lng"));
    lng.open();
    if (!lng.locate({QStringLiteral("CName")}, {computerName}))
        return std::nullopt;
    // Any stored number but 2, including 0, reads as English.
    return languageFromNumber(int(lng.asInt(u"Lang")));
}

void storeWorkstationLanguage(db::Database& master, QString const& computerName, Language lang)
{
    db::Dataset lng(master, schema::table(u"Lng"));
    lng.open();
    if (lng.locate({QStringLiteral("CName")}, {computerName})) {
        lng.edit();
    } else {
        // CName is set only on insert; an edited row already has it.
        lng.insert();
        lng.setValue(u"CName", computerName);
    }
    lng.setValue(u"Lang", languageNumber(lang));
    lng.post();
}

QString shortDateFormat()
{
    return QStringLiteral("dd/MM/yyyy");
}

} // namespace orbalt::i18n
