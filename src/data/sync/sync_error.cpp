/*
 * Builds each SyncError sync raises, pairing a kind the engine acts on with a message from the
 * current message table, and names each kind as text.
 */
#include "data/sync/sync_error.h"

#include "text/message_table.h"

SyncError SyncError::notConfigured()
{
    // the settings screen shows the same text when sync is missing from the build
    return {SyncErrorKind::config, S().syncUnavailable};
}

SyncError SyncError::timedOut()
{
    return {SyncErrorKind::offline, S().errSyncTimeout};
}

SyncError SyncError::unreachable()
{
    return {SyncErrorKind::offline, S().errSyncOffline};
}

SyncError SyncError::signInNeeded()
{
    return {SyncErrorKind::auth, S().errSignInToSync};
}

SyncError SyncError::signedOut()
{
    return {SyncErrorKind::auth, S().errSignedOut};
}

SyncError SyncError::unexpectedReply()
{
    return {SyncErrorKind::server, S().errSyncReply};
}

// The message is kept as given, unlike the other builders, which take theirs from the message
// table.
SyncError SyncError::server(QString message)
{
    return {SyncErrorKind::server, std::move(message)};
}

SyncError SyncError::pairingExpired()
{
    // A refused pairing approval counts as a refused code, not as a server failure.
    return {SyncErrorKind::code, S().pairExpiredTitle};
}

SyncError SyncError::pairingUnavailable()
{
    return {SyncErrorKind::server, S().pairUnavailable};
}

// Every enumerator has its case; the closing return covers a value outside them, such as one cast
// from an integer.
const char* syncErrorKindName(SyncErrorKind kind)
{
    switch (kind) {
    case SyncErrorKind::auth:
        return "auth";
    case SyncErrorKind::code:
        return "code";
    case SyncErrorKind::config:
        return "config";
    case SyncErrorKind::keyChanged:
        return "keyChanged";
    case SyncErrorKind::locked:
        return "locked";
    case SyncErrorKind::offline:
        return "offline";
    case SyncErrorKind::server:
        return "server";
    }
    return "server";
}
