/*
 * Exercises the Texts singleton as QML sees it: plain texts, list and map entries, and messages
 * formatted through Texts.format by name with a list of arguments. Each test builds a QQmlEngine
 * prepared by configureQmlEngine, creates a small QtObject through load(), and reads back its
 * bound properties. The current language is global state set by applyLanguage, so each test sets
 * it before use and two of them restore English at the end.
 */
#include "ui/qml_engine_setup.h"
#include "ui/kit/texts.h"
#include "message_runs.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

#include <memory>

namespace {
std::unique_ptr<QObject> load(QQmlEngine& engine, const QByteArray& body)
{
    // Wraps the property lines in a QtObject that imports QtQuick and the app's QML module. On a
    // QML error the test is marked failed with the component's message and a null object is
    // returned; callers stop on that with ASSERT_TRUE.
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Olva\nQtObject {\n" + body + "\n}", QUrl("qrc:/texts_test.qml"));
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << component.errorString().toStdString();
    return object;
}
}

TEST(TextsInQml, PlainTextsListsMapsAndMessages)
{
    applyLanguage("en");
    Texts::instance()->reload();
    QQmlEngine engine;
    configureQmlEngine(engine);
    // A library argument may be given by name ("SERIES") or by value (1 yields Movies here). An
    // unknown message name or a wrong number of arguments yields an empty string rather than an
    // error.
    auto object = load(engine, R"(
        property string retry: Texts.retry
        property string deleteButton: Texts["delete"]
        property string colour: Texts.avatarColorNames[1]
        property int months: Texts.monthsShort.length
        property string library: Texts.libraryNames["MOVIES"]
        property string aspect: Texts.aspectNames["CROP"]
        property string track: Texts.trackLanguageNames["de"]
        property string upNext: Texts.format("upNextIn", [5])
        property string allByName: Texts.format("allLibrary", ["SERIES"])
        property string allByValue: Texts.format("allLibrary", [1])
        property string guide: Texts.format("guideNow", ["20:00", "21:00", "News"])
        property string robots: Texts.format("avatarThemeRobots")
        property string unknown: Texts.format("noSuchMessage", [1])
        property string wrongCount: Texts.format("upNextIn", [])
    )");
    ASSERT_TRUE(object);
    const struct {
        const char* property;
        QVariant value;
    } cases[] = {
        {"retry", "Retry"},
        {"deleteButton", "Delete"},
        {"colour", "Teal"},
        {"months", 12},
        {"library", "Movies"},
        {"aspect", "Fill / crop"},
        {"track", "German"},
        {"upNext", "Playing in 5 seconds"},
        {"allByName", "All Series"},
        {"allByValue", "All Movies"},
        {"guide", "Now · 20:00–21:00 · News"},
        {"robots", "Robots (6)"},
        {"unknown", ""},
        {"wrongCount", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(object->property(c.property), c.value) << c.property;
}

TEST(TextsInQml, BindingsFollowTheAppliedLanguage)
{
    QQmlEngine engine;
    configureQmlEngine(engine);
    applyLanguage("en");
    Texts::instance()->reload();
    // Listing Texts.language before the format call in the upNext binding makes that binding
    // depend on the language, so it is evaluated again after each applyLanguage.
    auto object = load(engine, R"(
        property string retry: Texts.retry
        property string upNext: Texts.language, Texts.format("upNextIn", [5])
        property bool rightToLeft: Texts.rightToLeft
    )");
    ASSERT_TRUE(object);
    // The loop calls applyLanguage without reload(), so the bindings must follow the language
    // change alone. Expected values come from screenStrings() in the same language.
    for (const LanguageInfo& info : supportedLanguages()) {
        applyLanguage(info.code);
        const std::string code = info.code.toStdString();
        EXPECT_EQ(object->property("retry").toString(), screenStrings().retry.str()) << code;
        EXPECT_EQ(object->property("upNext").toString(), screenStrings().upNextIn(5)) << code;
        EXPECT_EQ(object->property("rightToLeft").toBool(), languageInfo(currentLanguage()).rightToLeft) << code;
    }
    applyLanguage("en");
}

TEST(TextsInQml, EveryTextAndMessageOfBothTablesIsThere)
{
    Texts* texts = Texts::instance();
    for (const QString code : {"en", "ar"}) {
        applyLanguage(code);
        const WholeTable& table = *wholeTableFor(code);
        for (const TextEntry& entry : textEntries(table)) {
            // A key names its place in Texts. "name[i]" is item i of a list, "name.KEY" is an
            // entry of a map, and any other key is read directly, without a trailing underscore.
            const qsizetype bracket = entry.key.indexOf(u'[');
            const qsizetype dot = entry.key.indexOf(u'.');
            QString shown;
            if (bracket > 0) {
                // Takes the text after the bracket and drops the closing bracket; for example,
                // "monthsShort[11]" gives 11.
                const int index = entry.key.mid(bracket + 1).chopped(1).toInt();
                shown = texts->value(entry.key.left(bracket)).toStringList().value(index);
            } else if (dot > 0) {
                shown = texts->value(entry.key.left(dot)).toMap().value(entry.key.mid(dot + 1)).toString();
            } else {
                shown = texts->value(entry.key.endsWith(u'_') ? entry.key.chopped(1) : entry.key).toString();
            }
            EXPECT_EQ(shown, entry.text) << code.toStdString() << " " << entry.key.toStdString();
        }
        for (const MessageRun& run : runMessages(table)) {
            QVariantList args;
            // Arguments are passed as QML would pass them: numbers as ints, text as strings, and
            // every library argument as the name "MOVIES".
            for (const Argument& argument : run.arguments) {
                if (argument.kind == Argument::Kind::number)
                    args.append(argument.value.toInt());
                else if (argument.kind == Argument::Kind::text)
                    args.append(argument.value);
                else
                    args.append(QStringLiteral("MOVIES"));
            }
            EXPECT_EQ(texts->format(run.key, args), run.output) << code.toStdString() << " " << run.key.toStdString();
        }
    }
    applyLanguage("en");
}
