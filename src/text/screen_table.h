#pragma once

// The screen table: the texts only screens read, in nine languages, beside the message table and
// built the same way (message_table.h describes both). Only the language tables, `Texts` and the text
// tests include it, so a new screen text rebuilds those and nothing else.

#include "text/message_table.h"

// Texts keyed by a poster size code ("smaller", "standard", "larger", "largest").
#define OLVA_POSTER_SIZE_KEYS(X) X(smaller) X(standard) X(larger) X(largest)
// Texts keyed by a video aspect name.
#define OLVA_ASPECT_KEYS(X) X(FIT) X(CROP) X(STRETCH) X(WIDE) X(CLASSIC)

struct PosterSizeTexts {
    OLVA_POSTER_SIZE_KEYS(OLVA_DECLARE_TEXT)
    // The text of that code; none for an unknown code.
    const Text* find(QStringView code) const;
};

struct AspectTexts {
    OLVA_ASPECT_KEYS(OLVA_DECLARE_TEXT)
    const Text* find(QStringView name) const;
};

#include "text/screen_keys.h"

struct ScreenStrings {
    OLVA_DECLARE_TABLE(OLVA_SCREEN_PLAIN_TEXTS, OLVA_SCREEN_LISTS, OLVA_SCREEN_MAPS, OLVA_SCREEN_MESSAGES)
};

// QML reads the two tables as one, where a key in both would hide one of its texts: declaring every
// key once makes such a key a compile error.
struct EveryTextKeyOnce {
#define OLVA_KEY_ONCE(key, ...) char key;
    OLVA_PLAIN_TEXTS(OLVA_KEY_ONCE) OLVA_LISTS(OLVA_KEY_ONCE) OLVA_MAPS(OLVA_KEY_ONCE) OLVA_MESSAGES(OLVA_KEY_ONCE)
    OLVA_SCREEN_PLAIN_TEXTS(OLVA_KEY_ONCE) OLVA_SCREEN_LISTS(OLVA_KEY_ONCE) OLVA_SCREEN_MAPS(OLVA_KEY_ONCE)
    OLVA_SCREEN_MESSAGES(OLVA_KEY_ONCE)
#undef OLVA_KEY_ONCE
};

namespace en {
OLVA_SCREEN_MESSAGES(OLVA_DECLARE_EN)
}

// Each language's screen table; none while that language's texts are not written yet.
namespace screen_tables {
#define OLVA_DECLARE_SCREEN_TABLE_OF(code) const ScreenStrings* code();
OLVA_TABLE_LANGUAGES(OLVA_DECLARE_SCREEN_TABLE_OF)
#undef OLVA_DECLARE_SCREEN_TABLE_OF
}

// The screen table of a supported language code; none where stringsFor gives none.
const ScreenStrings* screenStringsFor(QStringView code);
// The current screen table: the one of the language S() belongs to.
const ScreenStrings& screenStrings();
