#pragma once

#include <QString>

// A longer generated video than the shared sample, for seeking and reconnecting: 40 s of 160×120 test
// picture at 10 fps with one audio track, made once per test run. Empty when ffmpeg failed.
QString longTestMediaPath();
