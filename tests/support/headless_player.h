#pragma once

#include "player/engine.h"

// A playback engine that decodes without drawing or sounding, for tests on machines without a display.
inline const PlaybackEngine& headlessPlaybackEngine()
{
    static const PlaybackEngine engine(
        {.videoOutput = QStringLiteral("null"), .audioOutput = QStringLiteral("null"), .hardwareDecoding = "no"});
    return engine;
}
