#pragma once

// The accent- and case-insensitive form texts are searched in. Folding works code point by code
// point from tables built once per block of 256 code points, and writes UTF-8, so a catalog's
// titles fold without a normalisation or regular-expression pass each, and are searched with
// memmem.
//
// What folds: letters lose their accents in the scripts where marks are accents (Latin, Greek,
// Cyrillic and Arabic); compatibility forms become their plain letters (ligatures, fullwidth and
// presentation forms); everything is lowercased; ł ß æ œ ø đ ð ı þ become l ss ae oe o d d i th,
// and the final sigma is a sigma. Marks on other scripts (kana voicing, Indic vowel signs) stay,
// and Hangul syllables keep their form. Punctuation and spacing stay as they are. Lone surrogates
// become U+FFFD, so the result is always valid UTF-8.

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace TextFolding {

// Appends the folded form of `text` to `out` as UTF-8.
void appendFolded(QStringView text, std::string& out);
std::string foldedUtf8(QStringView text);

// A query as it is searched for: trimmed, folded, and empty when nothing but marks and spaces.
std::string foldedQuery(QStringView query);

// Whether `part` occurs in `text` at a word start: at the start, or after a character that is not a
// letter or number. Every occurrence is tried.
bool startsWord(std::string_view text, std::string_view part);
// Whether the character before byte `position` of `text` is neither a letter nor a number.
bool isWordStart(std::string_view text, std::size_t position);

} // namespace TextFolding
