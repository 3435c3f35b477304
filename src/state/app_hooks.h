#pragma once

// The services the model reaches through small functions because they are composed elsewhere:
// search, the refresh scheduler, the download queue and the sync engine. Each is optional; an
// empty function means that service is not there, and the model carries on without it.

#include "state/app_search_seam.h"
#include "data/sync_engine/device_pairing.h"

#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class Services;

struct AppServiceHooks {
    AppSearchSource search;
    // Started by the model's start, in this order.
    std::function<void()> startScheduler;
    std::function<void()> startDownloads;
    std::function<QCoro::Task<void>()> startSync;
    // The download list, as the downloads screens read it.
    std::function<QCoro::Task<QVariantList>()> downloads;
    // Which playlist the player is streaming (none when nothing streams), so the download queue
    // can give way to it.
    std::function<void(std::optional<QString> playlistId)> setPlaybackHold;
    // The window came to the front (the sync engine runs when its last run is old).
    std::function<void()> foreground;
    // How phone pairings wait between calls; empty: timers on the event loop.
    PairingTimers pairingTimers;
};

// The hooks over the services the container holds today.
AppServiceHooks appServiceHooks(Services& services);
