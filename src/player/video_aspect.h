#pragma once

// How the picture is fitted into the video view. The enumeration lives with the playback
// preferences in the core library, which stores it and cannot depend on the player.

#include "data/playback_types.h"
