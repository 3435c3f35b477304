#pragma once

#include <QtGlobal>
#include <functional>

// The process-wide wall clock in milliseconds since the Unix epoch (UTC).
// Tests replace it to move time instead of sleeping.
qint64 nowMs();

using WallClock = std::function<qint64()>;
// Installs a replacement clock; an empty function restores the system clock.
void setWallClock(WallClock clock);
