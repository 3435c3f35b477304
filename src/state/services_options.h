#pragma once

// What the one composition root can be given instead of the real thing. The app passes nothing;
// tests and benchmarks pass a temporary directory, a clock that moves without waiting, a scripted
// transport or tighter provider limits, and get the same graph the app runs on.

#include "data/m3u/m3u_client.h"
#include "data/providers/http.h"
#include "data/providers/request_gate.h"
#include "data/sync/supabase_sync_api.h"

#include <QString>
#include <optional>

class SystemClock;

struct ServicesOptions {
    // Where "olva.db", "device.key" and "downloads" live; empty: the per-user data directory.
    QString dataDirectory;
    // Monotonic time, waits and jitter for the request gate and the schedulers; none: the system's.
    // The caller keeps it alive for as long as the container.
    SystemClock* clock = nullptr;
    // How every provider, guide and metadata request travels; empty: the platform HTTP client.
    HttpTransport transport;
    ProviderRequestPolicy requestPolicy;
    M3uClientLimits m3uLimits;
    // The metadata service's base URL instead of the build setting ("" switches metadata off).
    std::optional<QString> metadataUrl;
    // The sync backend; none: the build settings.
    std::optional<SyncApiSettings> sync;
};
