#pragma once

// The expressions behind the title keys, written in script-engine syntax and translated once for
// PCRE2: "\s" means every Unicode space (as in scripts) while "\b", "\w" and "\d" stay ASCII, and
// "$" means the very end. Each comes with a cheap test that rules a title out before the engine
// runs: a library of 240 000 titles is keyed on every catalog change. Each thread compiles its own
// copy: a match holds a reference to its expression, and one shared count makes two workers wait
// on each other.

#include <QRegularExpression>
#include <QString>

namespace title_patterns {

const QRegularExpression& quality();
const QRegularExpression& year();
const QRegularExpression& bracketedYear();
const QRegularExpression& otherScript();
const QRegularExpression& emptyBrackets();
const QRegularExpression& repeatedSeparators();
const QRegularExpression& edgeSeparators();
const QRegularExpression& leadingTag();
const QRegularExpression& leadingIndex();
const QRegularExpression& trailingTag();

// False only when the expression of the same name cannot match.
bool mayEndWithQuality(const QString& text);
bool mayHaveYear(const QString& text);
bool mayStartWithTag(const QString& text);
bool mayStartWithIndex(const QString& text);
bool mayEndWithTag(const QString& text);
// Holds a Latin letter and a letter of another script.
bool mixesLatinWithOtherScript(const QString& text);

bool isScriptSpace(char16_t c);
// Without leading and trailing Unicode spaces.
QString trimmed(const QString& text);
// Every run of Unicode spaces as one " ".
QString collapseSpaces(const QString& text);

// The script-engine pattern in PCRE2 form (exposed for its test).
QString translated(const QString& scriptPattern);

} // namespace title_patterns
