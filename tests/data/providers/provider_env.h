#pragma once

// What provider tests run on: the app's services over a temporary directory, with a clock that
// moves time instead of sleeping (and a jitter of 250 ms, so that spacing shows it), and the
// throttle store the gate keeps its back-off in.

#include "data/providers/provider_throttle.h"
#include "data/providers/request_gate.h"
#include "data/providers/xtream_client.h"
#include "data/storage/database.h"
#include "data/storage/key_value_store.h"
#include "support/printers.h"
#include "support/test_services.h"

#include <memory>

struct ProviderEnv : TestServices {
    ProviderEnv() { clock.jitterValue = 250; }

    AppDatabase* database = &services->database;
    KeyValueProviderThrottleStore throttle{services->keyValues};
    HttpXtreamClient& client = services->xtream;

    // The gate requests go through: the container's, or the one made by the latest restart.
    ProviderRequestGate& gate() { return restarted_ ? *restarted_ : services->requestGate; }
    // A new gate over the same store, as after a restart; the container's clients keep theirs.
    void restartGate() { restarted_ = std::make_unique<ProviderRequestGate>(throttle, clock); }

private:
    std::unique_ptr<ProviderRequestGate> restarted_;
};
