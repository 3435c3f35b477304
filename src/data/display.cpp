/*
 * Turns layout inputs into display decisions: poster size codes and scale factors from one table,
 * how many poster columns fit a width, a width class from a logical width adjusted for body text
 * size, whether the browse header hides while scrolling, and how many unpinned entries fit a
 * capacity. Every function is a pure calculation over its arguments and the file's constants, with
 * no shared state, so calls may come in any order.
 */
#include "data/display.h"

#include <QJsonValue>
#include <algorithm>
#include <cmath>

namespace {

// One row per poster size: the text code it is stored as, and the factors applied to poster width
// and caption text.
struct PosterSizeInfo {
    PosterSize size;
    const char* code;
    double scale;
    double captionScale;
};

// infoOf indexes this array by the enum's numeric value, so the rows must stay in the order of the
// enum's values.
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
constexpr double headerTop = 24;
constexpr double headerHideDistance = 24;
constexpr double headerShowDistance = 8;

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
    // Each column takes a poster plus one gap, but the last column needs no gap, hence the gap
    // added to the width. Example: base 150, standard scale 1.0, width 1000 gives floor(1020 /
    // 170) = 6 columns.
    const double fitted = std::floor((availableWidth + posterGap) / (baseWidth * scale(size) + posterGap));
    // Sizes above standard may fall to one column; the others keep at least two even when fewer
    // fit. A non-finite quotient, from a zero divisor, also gets this minimum.
    const int minimum = scale(size) > 1 ? 1 : 2;
    if (!std::isfinite(fitted) || fitted < minimum)
        return minimum;
    return fitted > 10000 ? 10000 : int(fitted);
}

PosterSize PosterSizeRules::parse(const QString& code)
{
    // Unknown codes fall back to standard; the text is wrapped in a QJsonValue so that it shares
    // tryParse's matching.
    return tryParse(QJsonValue(code)).value_or(PosterSize::standard);
}

std::optional<PosterSize> PosterSizeRules::tryParse(const QJsonValue& value)
{
    // Numbers, null and other non-string values give none rather than a default.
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

WidthClass widthClassOf(double logicalWidth, std::optional<double> bodyTextSize)
{
    const double body = bodyTextSize && *bodyTextSize > 0 ? *bodyTextSize : 16;
    // The width is rescaled to a body text size of 16, so larger text reaches narrower classes
    // sooner: 1000 logical at body 20 counts as 800, which is medium.
    const double width = logicalWidth * 16 / body;
    if (width < 720)
        return WidthClass::compact;
    if (width < 900)
        return WidthClass::medium;
    if (width < 1200)
        return WidthClass::wide;
    if (width < 1280)
        return WidthClass::expanded;
    return WidthClass::widest;
}

HeaderScroll BrowseHeaderRules::next(const HeaderScroll& previous, double offset, double maxExtent)
{
    // Near the top the header always shows and its anchor follows the offset.
    if (offset <= headerTop)
        return {false, offset};
    if (previous.hidden) {
        // While hidden, the anchor tracks the deepest offset reached; scrolling back up by
        // headerShowDistance shows the header. Example: anchor 300, offset 290 gives 10 ≥ 8, so it
        // shows with anchor 290.
        const double anchor = std::max(previous.anchor, offset);
        if (anchor - offset >= headerShowDistance)
            return {false, offset};
        return {true, anchor};
    }
    // While shown, the anchor tracks the shallowest offset; scrolling down by headerHideDistance
    // hides the header, but only when the extent goes past headerTop. Example: anchor 100, offset
    // 130 gives 30 ≥ 24, so it hides.
    const double anchor = std::min(previous.anchor, offset);
    if (offset - anchor >= headerHideDistance && maxExtent > headerTop)
        return {true, offset};
    return {false, anchor};
}

int MoreRules::shownCount(int total, int pinned, int capacity)
{
    const int unpinned = total - pinned;
    // Pinned entries take the capacity first; room is what is left over, clamped to 0 … total.
    const int room = std::clamp(capacity - pinned, 0, total);
    if (room >= unpinned)
        return unpinned;
    // When not every entry fits, one slot of the room is given up. The equality below holds only
    // when room is 0 and exactly one entry is unpinned; that entry is then shown anyway. Example:
    // total 10, pinned 2, capacity 6 gives room 4 < 8, so 3 are shown.
    const int kept = std::max(room - 1, 0);
    return unpinned == kept + 1 ? unpinned : kept;
}
