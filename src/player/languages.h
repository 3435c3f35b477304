#pragma once

// Turns the language tags the player reports for its tracks into comparable codes and display names.

#include <QString>
#include <optional>

// A comparable code: the first part lowercased and mapped from three letters to two where known, the other
// parts unchanged, joined with "-" ("ENG" → "en", "pt_BR" → "pt-BR"). None for none, "" and "und".
std::optional<QString> normalizeLanguage(const std::optional<QString>& tag);

// The language's name in the current message table, else the tag as given. None for none, "" and "und".
std::optional<QString> languageName(const std::optional<QString>& tag);
