#pragma once

// The one failure of sync: a kind the engine acts on and a message ready to show.

#include "core/errors.h"

enum class SyncErrorKind {
    auth,       // not signed in, or the session is no longer valid
    code,       // a sign-in code or pairing link was refused
    config,     // sync is not configured in this build
    keyChanged, // the passphrase was reset on another device
    locked,     // wrong passphrase
    offline,    // the service cannot be reached
    server,     // any other refusal or an unexpected reply
};

class SyncError : public UserFacingError {
public:
    SyncError(SyncErrorKind kind, QString message) : UserFacingError(std::move(message)), kind_(kind) {}
    SyncErrorKind kind() const noexcept { return kind_; }

    // The failures with their messages from the current message table.
    static SyncError notConfigured();
    static SyncError timedOut();
    static SyncError unreachable();     // network, TLS or protocol failure
    static SyncError signInNeeded();
    static SyncError signedOut();
    static SyncError unexpectedReply();
    static SyncError server(QString message);
    static SyncError pairingExpired();     // a pairing approval was refused
    static SyncError pairingUnavailable(); // the pairing service gave no usable answer

private:
    SyncErrorKind kind_;
};

const char* syncErrorKindName(SyncErrorKind kind);
