#pragma once

#include <QString>

// A short generated video for playback tests, made once per test run with ffmpeg: 4 s of 320×240 test
// picture at 25 fps, two audio tracks ("eng" titled "English", "deu") and an English subtitle track whose
// single line reads "Hello from the subtitles" for the whole length. Empty when ffmpeg failed.
QString testMediaPath();

// Path of a file that does not exist, inside the same temporary directory.
QString missingMediaPath();

// How long tests wait for the player: generous, because builds may share the machine's cores.
constexpr int playerWaitMs = 20000;
