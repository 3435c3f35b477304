#pragma once

// What every connection to the app's database is set to, the event loop's and the writer's alike.

class SqliteConnection;

// How long a connection waits for the other's write lock before it fails: the writer's transaction
// of a whole library takes a second or two, the loop's never more than a few milliseconds.
constexpr int busyTimeoutMs = 30000;

void applyConnectionSettings(SqliteConnection& connection);
