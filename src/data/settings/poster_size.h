#pragma once

// Poster sizes, a per-profile setting: their stored codes, scales and how many posters fit a row.

#include <QString>
#include <array>
#include <optional>

class QJsonValue;

enum class PosterSize { smaller, standard, larger, largest };
inline constexpr std::array allPosterSizes{PosterSize::smaller, PosterSize::standard, PosterSize::larger,
                                           PosterSize::largest};

class PosterSizeRules {
public:
    static double scale(PosterSize size);
    static double captionScale(PosterSize size);
    // How many posters of the base width fit with 20-pixel gaps: at least 1 for the larger
    // sizes, at least 2 otherwise.
    static int columns(PosterSize size, double baseWidth, double availableWidth);
    // The size with this code; `standard` for anything else.
    static PosterSize parse(const QString& code);
    // The size whose code equals the value, or none (also for values that are not texts).
    static std::optional<PosterSize> tryParse(const QJsonValue& value);
    // "SMALLER", "DEFAULT", "LARGER", "LARGEST".
    static QString encode(PosterSize size);
};
