/*
 * Maps each PosterSize to its stored code, poster scale and caption scale through one table
 * indexed by the enum's value, so its rows must stay in enum order, and works out how many posters
 * fit a row.
 */
#include "data/settings/poster_size.h"

#include <QJsonValue>
#include <algorithm>
#include <cmath>

namespace {

struct PosterSizeInfo {
    PosterSize size;
    const char* code;
    double scale;
    double captionScale;
};

constexpr PosterSizeInfo posterSizes[] = {
    {PosterSize::smaller, "SMALLER", 0.8, 0.9},
    {PosterSize::standard, "DEFAULT", 1.0, 1.0},
    {PosterSize::larger, "LARGER", 1.3, 1.2},
    {PosterSize::largest, "LARGEST", 1.6, 1.4},
};

const PosterSizeInfo& infoOf(PosterSize size)
{
    return posterSizes[static_cast<int>(size)];
}

constexpr double posterGap = 20;

} // namespace

double PosterSizeRules::scale(PosterSize size)
{
    return infoOf(size).scale;
}

double PosterSizeRules::captionScale(PosterSize size)
{
    return infoOf(size).captionScale;
}

int PosterSizeRules::columns(PosterSize size, double baseWidth, double availableWidth)
{
    // Each poster takes its scaled width plus one gap and the last needs no gap, so one gap is
    // added to the width; e.g. base 150 at larger (195) in 1000 pixels gives floor(1020 / 215) =
    // 4.
    const double fitted = std::floor((availableWidth + posterGap) / (baseWidth * scale(size) + posterGap));
    const int minimum = scale(size) > 1 ? 1 : 2;
    // A NaN or infinite result falls back to the minimum, and results above 10000 stop there so
    // the int conversion stays in range.
    if (!std::isfinite(fitted) || fitted < minimum)
        return minimum;
    return fitted > 10000 ? 10000 : int(fitted);
}

PosterSize PosterSizeRules::parse(const QString& code)
{
    return tryParse(QJsonValue(code)).value_or(PosterSize::standard);
}

std::optional<PosterSize> PosterSizeRules::tryParse(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    for (const auto& info : posterSizes) {
        if (text == QLatin1String(info.code))
            return info.size;
    }
    return std::nullopt;
}

QString PosterSizeRules::encode(PosterSize size)
{
    return QLatin1String(infoOf(size).code);
}
