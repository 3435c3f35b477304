#pragma once

// Reads a library's top-level titles in provider order, the rows the catalog reader keeps as one
// snapshot. The same rows as reading them with itemRow(), built for a whole library at once: the
// vector is sized by a count first, columns are read by position, and the texts that repeat across
// a library (its playlist, categories and file extensions) share one string each.

#include "data/storage/rows.h"

#include <string>
#include <vector>

class SqliteConnection;

std::vector<ItemRow> readLibraryTitles(SqliteConnection& connection, const QString& playlistId, Library library);
// The statement the titles are read with (?1 the playlist, ?2 the library's code), for measurements.
const std::string& libraryTitlesSql();
