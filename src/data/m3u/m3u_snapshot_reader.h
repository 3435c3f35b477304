#pragma once

// A direct reader for stored snapshots exactly as M3uSnapshot::encode writes them. A stored
// snapshot of a large playlist holds hundreds of thousands of members; reading them without a
// JSON document first is several times faster. Anything else gives none, and the caller falls back
// to the general JSON reader.

#include "data/m3u/m3u_snapshot.h"

#include <QStringView>
#include <optional>

std::optional<M3uSnapshot> readEncodedM3uSnapshot(QStringView text);
