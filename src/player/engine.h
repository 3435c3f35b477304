#pragma once

// Creates a configured libmpv player for each playback and hands it out as a PlaybackSession.

#include <QString>
#include <memory>

class PlaybackSession;

struct PlaybackEngineSettings {
    // libmpv's video and audio outputs: "libmpv" draws into the video view; tests use "null".
    QString videoOutput = QStringLiteral("libmpv");
    QString audioOutput; // empty: the system's default
    QString hardwareDecoding = QStringLiteral("auto-safe");
};

class PlaybackEngine {
public:
    explicit PlaybackEngine(PlaybackEngineSettings settings = {}) : settings_(std::move(settings)) {}

    // A player for one playback; `bufferSize` in bytes for both the forward and the back buffer,
    // `reconnect` for streams that should reconnect by themselves. The session is ready to open media once
    // its configuration writes are done (PlaybackSession::waitReady).
    std::unique_ptr<PlaybackSession> open(qint64 bufferSize, bool reconnect, const QString& title) const;

    // The engine of the innermost live PlaybackEngineScope, else the default engine.
    static const PlaybackEngine& current();

private:
    PlaybackEngineSettings settings_;
};

// Makes an engine current for its lifetime (scopes nest).
class PlaybackEngineScope {
public:
    explicit PlaybackEngineScope(const PlaybackEngine& engine);
    ~PlaybackEngineScope();
    PlaybackEngineScope(const PlaybackEngineScope&) = delete;
    PlaybackEngineScope& operator=(const PlaybackEngineScope&) = delete;

private:
    const PlaybackEngine* previous_;
};
