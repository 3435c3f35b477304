#pragma once

// Small pieces the language tables share.

#include <QString>

#include <span>

namespace table_helpers {

// A count or number as written in messages: decimal, no grouping.
inline QString number(int value)
{
    return QString::number(value);
}

struct NamePair {
    const char16_t* english;
    const char16_t* translated;
};

// The translation of a metadata service name (a crew job, a department); other names unchanged.
inline QString translatedName(const QString& name, std::span<const NamePair> pairs)
{
    for (const NamePair& pair : pairs) {
        if (name == QStringView(pair.english))
            return QString::fromUtf16(pair.translated);
    }
    return name;
}

}
