/*
 * Defines the English message table, which the language code starts with and falls back to; each
 * text is a fixed string, except the elapsed time, which is built from a count of seconds.
 */
#include "ui/message_table.h"

// Designated initializers must follow the member order of Strings; startupElapsed(42) gives "42
// s".
const Strings stringsEn{
    .appName = u"OLVA",
    .retry = u"Retry",
    .startupProfiles = u"Loading profiles…",
    .startupPlaylists = u"Loading playlists…",
    .startupSlow = u"This is taking longer than usual. If nothing changes, try again.",
    .storageFailed = u"Could not open OLVA's storage on this computer. Check that the disk is not full, then restart OLVA.",
    .errReadProfiles = u"Could not read local profiles. Restart the app to retry.",
    .startupElapsed = [](qint64 seconds) { return QString::number(seconds) + QStringLiteral(" s"); },
};
