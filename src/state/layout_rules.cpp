/*
 * Pure layout rules with no shared state: a width class from the window width scaled by text size,
 * the browse header hiding with hysteresis as the list scrolls, and how many unpinned entries fit
 * beside a More entry.
 */
#include "state/layout_rules.h"

#include <algorithm>

namespace {

constexpr double headerTop = 24;
constexpr double headerHideDistance = 24;
constexpr double headerShowDistance = 8;

} // namespace

// Width is normalised to 16-point body text: 1000 wide at size 20 counts as 800, which is medium.
// A missing or non-positive size counts as 16.
WidthClass widthClassOf(double logicalWidth, std::optional<double> bodyTextSize)
{
    const double body = bodyTextSize && *bodyTextSize > 0 ? *bodyTextSize : 16;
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

// Near the top the header always shows. It hides after 24 of downward scroll past the lowest
// anchor and reappears after 8 upward past the highest, so small jitters do not toggle it.
HeaderScroll BrowseHeaderRules::next(const HeaderScroll& previous, double offset, double maxExtent)
{
    if (offset <= headerTop)
        return {false, offset};
    if (previous.hidden) {
        const double anchor = std::max(previous.anchor, offset);
        if (anchor - offset >= headerShowDistance)
            return {false, offset};
        return {true, anchor};
    }
    const double anchor = std::min(previous.anchor, offset);
    if (offset - anchor >= headerHideDistance && maxExtent > headerTop)
        return {true, offset};
    return {false, anchor};
}

// Example: total 10, pinned 2, capacity 6 gives unpinned 8 and room 4, so 3 are kept and one slot
// is left for More. With no room and a single unpinned entry, that entry is shown.
int MoreRules::shownCount(int total, int pinned, int capacity)
{
    const int unpinned = total - pinned;
    const int room = std::clamp(capacity - pinned, 0, total);
    if (room >= unpinned)
        return unpinned;
    const int kept = std::max(room - 1, 0);
    return unpinned == kept + 1 ? unpinned : kept;
}
