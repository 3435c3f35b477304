/*
 * Keeps the playback screen's arithmetic and choices as static functions of their arguments:
 * channel wrapping, seek clamping, scrub step size, what a live tap does, and how an aspect maps
 * to a fit and a forced ratio.
 */
#include "player/playback_rules.h"

#include <algorithm>

std::optional<QString> PlaybackRules::language(const std::optional<QString>& code)
{
    return validLanguageTag(code);
}

std::optional<int> PlaybackRules::channel(const QStringList& ids, const QString& currentId, int delta)
{
    const qsizetype index = ids.indexOf(currentId);
    // None when the current id is not in the list, there is only one channel, or there is no step.
    if (index < 0 || ids.size() <= 1 || delta == 0)
        return std::nullopt;
    const qint64 size = ids.size();
    // Adding size corrects C++'s negative remainder: ids {a,b,c}, from a by -1 gives (-1 % 3 + 3)
    // % 3 = 2, so c.
    return int(((index + delta) % size + size) % size);
}

qint64 PlaybackRules::seek(qint64 positionMs, qint64 deltaMs, qint64 durationMs)
{
    // A negative position counts as 0, and a non-positive duration pins every target to 0.
    return std::clamp(std::max<qint64>(positionMs, 0) + deltaMs, qint64(0), std::max<qint64>(durationMs, 0));
}

qint64 PlaybackRules::scrubStep(int presses)
{
    // Negative counts act as 0, and doublings stop at 2.
    const int doublings = std::min(std::max(presses, 0) / 10, 2);
    return qint64(30000) << doublings;
}

LivePreviewTap PlaybackRules::livePreviewTap(const std::optional<QString>& previewedId, const QString& tappedId,
                                             bool previewEnabled)
{
    // A tap on a channel other than the previewed one previews it, and a tap on the previewed one
    // plays it.
    if (previewEnabled && (!previewedId || *previewedId != tappedId))
        return LivePreviewTap::PREVIEW;
    return LivePreviewTap::PLAY;
}

VideoFit PlaybackRules::fit(VideoAspect aspect)
{
    switch (aspect) {
    case VideoAspect::CROP:
        return VideoFit::Cover;
    case VideoAspect::STRETCH:
        return VideoFit::Fill;
    default:
        // WIDE and CLASSIC also land here; they only force a ratio.
        return VideoFit::Contain;
    }
}

std::optional<double> PlaybackRules::forcedRatio(VideoAspect aspect)
{
    switch (aspect) {
    case VideoAspect::WIDE:
        return 16.0 / 9.0;
    case VideoAspect::CLASSIC:
        return 4.0 / 3.0;
    default:
        return std::nullopt;
    }
}
