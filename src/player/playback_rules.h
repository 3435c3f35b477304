#pragma once

// Pure arithmetic and decisions shared by the playback screen, the live preview and the model.

#include "core/playback_types.h"

#include <QString>
#include <QStringList>
#include <optional>

// How a video-on-demand playback came to its end.
enum class PlaybackEnding { CUT, FINISHED, UNKNOWN };

// What a tap on a live channel does.
enum class LivePreviewTap { PREVIEW, PLAY };

// How the picture fills the view.
enum class VideoFit {
    Contain, // inside the view, letterboxed
    Cover, // covers the view, overflow cropped
    Fill, // fills the view, distorted
};

class PlaybackRules {
public:
    // The code itself when it is a usable language tag, else none.
    static std::optional<QString> language(const std::optional<QString>& code);
    // Index of the channel to switch to from `currentId` by `delta` steps (wrapping), or none.
    static std::optional<int> channel(const QStringList& ids, const QString& currentId, int delta);
    // Target of a relative seek, kept inside 0 … duration (milliseconds).
    static qint64 seek(qint64 positionMs, qint64 deltaMs, qint64 durationMs);
    // Step of a timeline scrub after `presses` earlier presses: 30 s, 60 s from the 10th, 120 s from the 20th.
    static qint64 scrubStep(int presses);
    static LivePreviewTap livePreviewTap(const std::optional<QString>& previewedId, const QString& tappedId,
                                         bool previewEnabled);
    static VideoFit fit(VideoAspect aspect);
    // The forced picture aspect ratio, or none for the video's own.
    static std::optional<double> forcedRatio(VideoAspect aspect);
};
