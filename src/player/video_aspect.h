#pragma once

// How the picture is fitted into the video view. The order is the display order; the stored form
// (playback preferences) is the exact value name.

#include <QString>
#include <array>
#include <optional>

enum class VideoAspect { FIT, CROP, STRETCH, WIDE, CLASSIC };

inline constexpr std::array allVideoAspects{VideoAspect::FIT, VideoAspect::CROP, VideoAspect::STRETCH,
                                            VideoAspect::WIDE, VideoAspect::CLASSIC};

QString name(VideoAspect aspect);
// The value whose name equals the text exactly, else none.
std::optional<VideoAspect> videoAspectFrom(const QString& text);
