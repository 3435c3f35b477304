/*
 * Exposes the start-up rules' stage text, elapsed line and slow hint to QML, measured from the
 * launch time the rules hold. A one-second timer re-emits changed so bindings re-read the
 * time-based values.
 */
#include "ui/kit/startup_clock.h"

#include "core/clock.h"
#include "state/startup_rules.h"

StartupClock::StartupClock(QObject* parent) : QObject(parent), launchedAt_(StartupRules::launchedAt())
{
    ticker_.setInterval(1000);
    connect(&ticker_, &QTimer::timeout, this, &StartupClock::changed);
    ticker_.start();
}

void StartupClock::setPlaylistsStage(bool value)
{
    if (playlistsStage_ == value)
        return;
    playlistsStage_ = value;
    emit changed();
}

qint64 StartupClock::elapsedMs() const
{
    return nowMs() - launchedAt_;
}

QString StartupClock::stageText() const
{
    return StartupRules::stageText(playlistsStage_ ? StartupStage::playlists : StartupStage::profiles);
}

QString StartupClock::elapsedText() const
{
    // The text stays empty until the rules offer an elapsed line.
    return StartupRules::elapsedLine(elapsedMs()).value_or(QString());
}

bool StartupClock::slow() const
{
    return StartupRules::showSlowHint(elapsedMs());
}
