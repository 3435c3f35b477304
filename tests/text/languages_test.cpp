/*
 * Tests the language registry: picker order, the right-to-left flag and native names, the English
 * fallback for unknown codes, which tables become current, strict parsing of stored values, and
 * the choice of a device language from the system's preferred list. The fixture applies English
 * after each test so that no test leaves another language current.
 */
#include "text/screen_table.h"

#include <QJsonValue>
#include <QVariant>
#include <gtest/gtest.h>

namespace {
class Languages : public ::testing::Test {
protected:
    void TearDown() override { applyLanguage("en"); }
};
}

TEST_F(Languages, PickerOrderAndDirection)
{
    QStringList codes;
    for (const LanguageInfo& info : supportedLanguages())
        codes.append(info.code);
    EXPECT_EQ(codes, QStringList({"en", "ar", "de", "fr", "es", "it", "pt", "ru", "el"}));
    EXPECT_TRUE(languageInfo(u"ar").rightToLeft);
    EXPECT_EQ(languageInfo(u"ar").ownName, "العربية");
    EXPECT_FALSE(languageInfo(u"de").rightToLeft);
    // An unknown code, or an empty one, falls back to English's info.
    EXPECT_EQ(languageInfo(u"xx").code, "en");
    EXPECT_EQ(languageInfo(u"").ownName, "English");
}

TEST_F(Languages, ApplyingAnUnsupportedCodeMakesEnglishCurrent)
{
    // Matching is exact: "EN" in upper case and "de-DE" with a region are both unsupported.
    // Applying "ar" first ensures the fallback to English really changes the current language.
    for (const QString code : {"xx", "", "EN", "de-DE"}) {
        applyLanguage("ar");
        applyLanguage(code);
        EXPECT_EQ(currentLanguage(), "en") << code.toStdString();
        EXPECT_EQ(&S(), stringsFor(u"en")) << code.toStdString();
        EXPECT_EQ(&screenStrings(), screenStringsFor(u"en")) << code.toStdString();
    }
}

TEST_F(Languages, ApplyingAWrittenLanguageMakesItsTableCurrent)
{
    // A supported language whose messages are not written yet still falls back to English. The
    // screen table follows whether the message table exists, not its own presence.
    for (const LanguageInfo& info : supportedLanguages()) {
        applyLanguage(info.code);
        const Strings* table = stringsFor(info.code);
        EXPECT_EQ(currentLanguage(), table ? info.code : QString("en"));
        EXPECT_EQ(&S(), table ? table : stringsFor(u"en"));
        const ScreenStrings* screenTable = screenStringsFor(info.code);
        EXPECT_EQ(&screenStrings(), table ? screenTable : screenStringsFor(u"en"));
    }
}

TEST_F(Languages, ParseAcceptsOnlyASupportedCodeAsText)
{
    // Only a string that exactly equals a supported code passes. Other casing, leading spaces,
    // numbers, JSON null and undefined all give nullopt, as does an unsupported code.
    EXPECT_EQ(parseLanguage(QVariant("de")), "de");
    EXPECT_EQ(parseLanguage(QVariant("el")), "el");
    EXPECT_EQ(parseLanguage(QVariant("DE")), std::nullopt);
    EXPECT_EQ(parseLanguage(QVariant(" de")), std::nullopt);
    EXPECT_EQ(parseLanguage(QVariant(3)), std::nullopt);
    EXPECT_EQ(parseLanguage(QVariant()), std::nullopt);
    EXPECT_EQ(parseLanguage(QJsonValue("ar")), "ar");
    EXPECT_EQ(parseLanguage(QJsonValue(1)), std::nullopt);
    EXPECT_EQ(parseLanguage(QJsonValue(QJsonValue::Null)), std::nullopt);
    EXPECT_EQ(parseLanguage(QJsonValue(QJsonValue::Undefined)), std::nullopt);
    EXPECT_EQ(parseLanguage(QString("xx")), std::nullopt);
}

TEST_F(Languages, DeviceLanguageIsTheFirstSupportedPreference)
{
    // The first entry whose language part is supported wins, with "-" or "_" separators and
    // encoding suffixes alike. For example, in {"nl-NL", "pt-BR"} nl is skipped and pt taken. No
    // match, or an empty list, gives English.
    const struct {
        QStringList preferred;
        const char* code;
    } cases[] = {
        {{"nl-NL", "pt-BR"}, "pt"},
        {{"nl", "sv-SE", "ja"}, "en"},
        {{}, "en"},
        {{"ar_EG", "de"}, "ar"},
        {{"fr-CA", "de"}, "fr"},
        {{"el-GR"}, "el"},
        {{"ru"}, "ru"},
        {{"iw-IL", "es-419"}, "es"},
        {{"C", "", "it_IT.UTF-8"}, "it"},
        {{"zz-ZZ", "de-AT"}, "de"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(deviceLanguageFrom(c.preferred), c.code) << c.preferred.join(',').toStdString();
}
