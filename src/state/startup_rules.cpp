/*
 * Timing rules for the start-up screen: when the elapsed line and the slow hint appear, and which
 * stage text is shown.
 */
#include "state/startup_rules.h"

#include "core/clock.h"
#include "text/message_table.h"

qint64 StartupRules::launchedAt()
{
    // The function-local static is set on the first call and kept for the rest of the process.
    static const qint64 launched = nowMs();
    return launched;
}

std::optional<QString> StartupRules::elapsedLine(qint64 elapsedMs)
{
    if (elapsedMs < 3000)
        return std::nullopt;
    // Integer division truncates, so 3999 ms reads as 3 seconds.
    return S().startupElapsed(elapsedMs / 1000);
}

bool StartupRules::showSlowHint(qint64 elapsedMs)
{
    return elapsedMs > 19999;
}

QString StartupRules::stageText(StartupStage stage)
{
    return stage == StartupStage::profiles ? S().startupProfiles : S().startupPlaylists;
}
