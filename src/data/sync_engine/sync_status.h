#pragma once

// What the sync screens show: where sign-in stands, whether a step or a sync run is under way,
// when the last run ended and the last failure's message. Replaced as a whole on every change.

#include <QString>
#include <QtGlobal>
#include <optional>

enum class SyncPhase {
    unavailable, // sync is not in this build
    signedOut,   // no session
    codeSent,    // a sign-in code was e-mailed and is awaited
    locked,      // signed in; the passphrase is not entered on this device
    ready,       // signed in and unlocked: syncing runs
};

struct SyncStatus {
    SyncPhase phase = SyncPhase::signedOut;
    std::optional<QString> email;
    // Whether the account already has a passphrase; none while not known.
    std::optional<bool> passphraseExists;
    bool busy = false;    // a viewer's step runs
    bool syncing = false; // a sync run runs
    std::optional<qint64> lastSyncAt;
    std::optional<QString> error;
    bool operator==(const SyncStatus&) const = default;
};
