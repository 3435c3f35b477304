#pragma once

// Runs every parameterised message of a language with recognisable arguments, so tests can check what
// each language does with them.

#include "core/models.h"
#include "text/screen_table.h"

#include <type_traits>
#include <utility>
#include <vector>

struct Argument {
    enum class Kind { number, text, library };
    Kind kind;
    QString value;  // as written into the message; empty for a library
};

struct MessageRun {
    QString key;
    std::vector<Argument> arguments;
    QString output;
};

namespace message_runs {
// Numbers whose last two digits make every plural rule write the number itself.
inline int number(std::size_t index)
{
    return 347 + 11 * int(index);
}

inline QString text(std::size_t index)
{
    return QStringLiteral("Zephyr Q%1").arg(index);
}

template <class T>
auto value(std::size_t index, Library library)
{
    if constexpr (std::is_same_v<T, int>)
        return number(index);
    else if constexpr (std::is_same_v<T, Library>)
        return library;
    else
        return text(index);
}

template <class T>
Argument describe(std::size_t index)
{
    if constexpr (std::is_same_v<T, int>)
        return {Argument::Kind::number, QString::number(number(index))};
    else if constexpr (std::is_same_v<T, Library>)
        return {Argument::Kind::library, {}};
    else
        return {Argument::Kind::text, text(index)};
}

template <class... Args, std::size_t... I>
MessageRun run(const char* key, const Message<Args...>& message, [[maybe_unused]] Library library,
               std::index_sequence<I...>)
{
    return {QString::fromLatin1(key), {describe<Args>(I)...}, message(value<Args>(I, library)...)};
}
}

namespace message_runs {
template <class... Args>
MessageRun run(const char* key, const Message<Args...>& message, Library library)
{
    return run(key, message, library, std::index_sequence_for<Args...>{});
}
}

// A language's message and screen tables as one, so that tests read every key alike:
// `table->errConnect`, `table->upNextIn(5)`.
struct WholeTable : Strings, ScreenStrings {};

// Every message of both tables, with each library argument set to the given library.
inline std::vector<MessageRun> runMessages(const WholeTable& table, Library library = Library::MOVIES)
{
    std::vector<MessageRun> runs;
#define OLVA_RUN_MESSAGE(key, ...) runs.push_back(message_runs::run(#key, table.key, library));
    OLVA_MESSAGES(OLVA_RUN_MESSAGE)
    OLVA_SCREEN_MESSAGES(OLVA_RUN_MESSAGE)
#undef OLVA_RUN_MESSAGE
    return runs;
}

struct TextEntry {
    QString key;  // "retry", "monthsShort[0]", "libraryNames.MOVIES"
    QString text;
};

// Every plain, list and map text of both tables, in table order.
std::vector<TextEntry> textEntries(const WholeTable& table);

// Both tables of a supported language code; none for other codes and languages not written yet.
const WholeTable* wholeTableFor(QStringView code);

// The codes and tables of the languages whose texts are written.
std::vector<std::pair<QString, const WholeTable*>> writtenTables();
