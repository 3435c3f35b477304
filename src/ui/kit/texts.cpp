/*
 * Publishes the current message and screen tables to QML as one property map and formats their
 * parameterised messages by key. reload copies each plain text, list and map of both tables into
 * the map under its member name, driven by the tables' X-macro lists. instance registers a
 * language observer, so every table change reloads the one shared map.
 */
#include "ui/kit/texts.h"

#include "core/models.h"
#include "text/screen_table.h"

#include <QQmlEngine>

#include <utility>

namespace {
Library libraryArgument(const QVariant& value)
{
    // A string is looked up as a library name; anything else is read as an index into
    // allLibraries, where 1 picks the second library and -1 or an index past the end gives LIVE.
    if (value.typeId() == QMetaType::QString)
        return libraryFrom(value.toString());
    const int index = value.toInt();
    return index >= 0 && index < int(allLibraries.size()) ? allLibraries[index] : Library::LIVE;
}

template <class T>
auto convert(const QVariant& value)
{
    // Each parameter type picks its conversion at compile time; any type other than Library and
    // int is read as text.
    if constexpr (std::is_same_v<T, Library>)
        return libraryArgument(value);
    else if constexpr (std::is_same_v<T, int>)
        return value.toInt();
    else
        return value.toString();
}

template <class... Args, std::size_t... I>
QString call(const Message<Args...>& message, const QVariantList& args, std::index_sequence<I...>)
{
    return message(convert<Args>(args[I])...);
}

template <class... Args>
QString call(const Message<Args...>& message, const QVariantList& args)
{
    // A count mismatch returns an empty text before args is indexed, so a short list never reads
    // past its end.
    if (args.size() != qsizetype(sizeof...(Args)))
        return {};
    return call(message, args, std::index_sequence_for<Args...>{});
}

QString visibleName(const char* member)
{
    QString name = QString::fromLatin1(member);
    // Strips the trailing underscore, so the member delete_ is published as delete.
    if (name.endsWith(QLatin1Char('_')))
        name.chop(1);
    return name;
}

QStringList listOf(const auto& texts)
{
    QStringList list;
    for (const Text& text : texts)
        list.append(text.str());
    return list;
}

QVariantMap mapOf(const LibraryTexts& texts)
{
    QVariantMap map;
    for (Library library : allLibraries)
        map.insert(name(library), texts[library].str());
    return map;
}

#define OLVA_MAP_ENTRY(key) map.insert(QStringLiteral(#key), texts.key.str());
QVariantMap mapOf(const PosterSizeTexts& texts)
{
    QVariantMap map;
    OLVA_POSTER_SIZE_KEYS(OLVA_MAP_ENTRY)
    return map;
}

QVariantMap mapOf(const AspectTexts& texts)
{
    QVariantMap map;
    OLVA_ASPECT_KEYS(OLVA_MAP_ENTRY)
    return map;
}

QVariantMap mapOf(const TrackLanguageTexts& texts)
{
    QVariantMap map;
    OLVA_TRACK_LANGUAGE_KEYS(OLVA_MAP_ENTRY)
    return map;
}
#undef OLVA_MAP_ENTRY
}

Texts::Texts() : QQmlPropertyMap(this, nullptr)
{
    reload();
}

Texts* Texts::instance()
{
    static Texts* texts = [] {
        auto* created = new Texts();
        QQmlEngine::setObjectOwnership(created, QQmlEngine::CppOwnership);
        // The observer is a plain function pointer and cannot capture created, so it reaches the
        // map through instance(), which is set by the time a language change calls it.
        setLanguageObserver([] { instance()->reload(); });
        return created;
    }();
    return texts;
}

Texts* Texts::create(QQmlEngine*, QJSEngine*)
{
    return instance();
}

// Both tables are shown as one: their keys are distinct (screen_table.h makes sure).
void Texts::reload()
{
    insert(QStringLiteral("language"), currentLanguage());
    insert(QStringLiteral("rightToLeft"), languageInfo(currentLanguage()).rightToLeft);
#define OLVA_INSERT_TEXT(key) insert(visibleName(#key), s.key.str());
#define OLVA_INSERT_LIST(key, size) insert(QStringLiteral(#key), listOf(s.key));
#define OLVA_INSERT_MAP(key, type) insert(QStringLiteral(#key), mapOf(s.key));
#define OLVA_INSERT_TABLE(table, PLAIN_TEXTS, LISTS, MAPS)                          \
    {                                                                               \
        const auto& s = table;                                                      \
        PLAIN_TEXTS(OLVA_INSERT_TEXT) LISTS(OLVA_INSERT_LIST) MAPS(OLVA_INSERT_MAP) \
    }
    OLVA_INSERT_TABLE(S(), OLVA_PLAIN_TEXTS, OLVA_LISTS, OLVA_MAPS)
    OLVA_INSERT_TABLE(screenStrings(), OLVA_SCREEN_PLAIN_TEXTS, OLVA_SCREEN_LISTS, OLVA_SCREEN_MAPS)
#undef OLVA_INSERT_TABLE
#undef OLVA_INSERT_MAP
#undef OLVA_INSERT_LIST
#undef OLVA_INSERT_TEXT
}

QString Texts::format(const QString& key, const QVariantList& args) const
{
#define OLVA_CALL_MESSAGE(name, ...)       \
    if (key == QLatin1String(#name))       \
        return call(s.name, args);
    {
        const Strings& s = S();
        // Each message name expands to one key comparison; the first match returns, and a key
        // found in neither table falls through to an empty text.
        OLVA_MESSAGES(OLVA_CALL_MESSAGE)
    }
    {
        const ScreenStrings& s = screenStrings();
        OLVA_SCREEN_MESSAGES(OLVA_CALL_MESSAGE)
    }
#undef OLVA_CALL_MESSAGE
    return {};
}
