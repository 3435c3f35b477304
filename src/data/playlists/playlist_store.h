#pragma once

// Writing one imported library of a playlist; the caller runs it inside one transaction.

#include "core/models.h"

class AppDatabase;
class SqliteConnection;
struct LibrarySnapshot;

// Replaces the library's top-level titles and categories with the snapshot's, whose rows belong to
// this playlist and library. Descriptions that the provider now sends blank and the details time
// stamp carry over from the previous import of the same title; for SERIES, episodes whose series
// vanished go too.
// Writes over `connection`: the catalog writer's, or the app's own for small libraries and tests.
void storeLibrary(SqliteConnection& connection, const QString& playlistId, Library library,
                  const LibrarySnapshot& snapshot);
void storeLibrary(AppDatabase& database, const QString& playlistId, Library library, const LibrarySnapshot& snapshot);
