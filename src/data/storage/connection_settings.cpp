#include "data/storage/connection_settings.h"

#include "data/storage/sqlite.h"

#include <string>

void applyConnectionSettings(SqliteConnection& connection)
{
    connection.exec("PRAGMA synchronous = NORMAL");
    connection.exec("PRAGMA foreign_keys = OFF");
    // catalogs of 100 000 titles rewrite tens of MB of pages and index entries at once
    connection.exec("PRAGMA cache_size = -65536");
    connection.exec("PRAGMA busy_timeout = " + std::to_string(busyTimeoutMs));
}
