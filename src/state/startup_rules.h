#pragma once

#include <QString>
#include <optional>

enum class StartupStage { profiles, playlists };

// What the start-up screen shows as time passes.
namespace StartupRules {
// Wall-clock time of the first showing of a start-up screen, fixed for the life of the process.
qint64 launchedAt();
// The elapsed line ("3 s") from 3000 ms on; none before.
std::optional<QString> elapsedLine(qint64 elapsedMs);
// The slow message and Retry appear from 20 000 ms on.
bool showSlowHint(qint64 elapsedMs);
QString stageText(StartupStage stage);
}
