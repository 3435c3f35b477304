#pragma once

// Playback vocabulary shared by the preference store and the player: the picture fitting modes
// and the check that a stored language tag is usable.

#include <QString>
#include <array>
#include <optional>

enum class VideoAspect { FIT, CROP, STRETCH, WIDE, CLASSIC };

inline constexpr std::array allVideoAspects{VideoAspect::FIT, VideoAspect::CROP, VideoAspect::STRETCH,
                                            VideoAspect::WIDE, VideoAspect::CLASSIC};

// The stored name: the value's exact name.
QString name(VideoAspect aspect);
// The aspect whose name equals the text exactly, or none.
std::optional<VideoAspect> videoAspectFrom(const QString& text);

// The tag itself when it is a usable language tag ("en", "pt-BR"), else none; "und" and the
// empty text are none.
std::optional<QString> validLanguageTag(const std::optional<QString>& code);
