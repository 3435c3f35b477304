#pragma once

// Noisy provider titles ("[FR] The Matrix (1999) 4K", "UK: Sherlock - S01", "01. Film") turned into
// short ordered lists of comparable keys, so a work named cleanly by the metadata service can be
// found among a library's items. Pure functions; the expressions are compiled once.
//
// The metadata service makes the keys of its credits with the same rules; the cases in
// tests/data/metadata/title_keys_cases.json hold both implementations to one answer.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

struct TitleVariant {
    QString key;
    bool operator==(const TitleVariant&) const = default;
};

// The title without trailing quality tags ("4K", "[HEVC]", "(multi-sub)"), stripped one by one.
QString withoutQuality(const QString& title);
// The title without quality tags and year; a bracketed year after the start cuts off the rest.
QString cleanTitle(const QString& title);
// The release year written in the title: a bracketed year wins over a bare trailing number.
std::optional<int> titleYear(const QString& title);
// For a title mixing Latin and another script, the Latin part only; any other title unchanged.
QString latinOnly(const QString& title);
// The comparable form: accents gone, lower case, "&" as "and", anything but letters and digits as
// single spaces.
QString normalizedTitle(const QString& text);
// Fullwidth and other compatibility forms of letters and digits ("Ｍａｔｒｉｘ", "Ⅱ", "ﬁ") in
// their plain forms; fullwidth punctuation too, so tags written in it are recognised.
QString foldCompatibilityForms(const QString& title);

std::vector<TitleVariant> titleVariants(const QString& title);
QStringList titleKeys(const QString& title);

// 32-bit FNV-1a over the UTF-16 code units (each unit XORed whole).
quint32 hashKey(QStringView key);
