#pragma once

// Pieces the language tables use where a library or an inserted name changes the words around it.

#include "core/models.h"

#include <QString>

namespace library_phrases {

// The phrase written for that library: languages whose articles, gender or case change with the
// library write the whole phrase for each rather than inserting a noun.
inline QString byLibrary(Library library, const char16_t* live, const char16_t* movies, const char16_t* series)
{
    switch (library) {
    case Library::LIVE:
        return QString::fromUtf16(live);
    case Library::MOVIES:
        return QString::fromUtf16(movies);
    case Library::SERIES:
        break;
    }
    return QString::fromUtf16(series);
}

// A name between guillemets, so that it needs no case ending or article of its own.
inline QString guillemets(const QString& name)
{
    return QChar(u'«') + name + QChar(u'»');
}

}
