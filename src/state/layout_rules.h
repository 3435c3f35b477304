#pragma once

// Layout rules shared by the screens: window width classes, how many actions fit before a "More"
// menu, and when the browser's header hides while scrolling.

#include <functional>
#include <optional>
#include <vector>

enum class WidthClass { compact, medium, wide, expanded, widest };

// The window's logical width rescaled by 16 / the body text size, so larger text moves a
// window to a narrower class. No body size means 16.
WidthClass widthClassOf(double logicalWidth, std::optional<double> bodyTextSize = std::nullopt);

struct HeaderScroll {
    bool hidden = false;
    double anchor = 0;
    bool operator==(const HeaderScroll&) const = default;
};

class BrowseHeaderRules {
public:
    // Called on every scroll: hides after scrolling down 24 past the anchor, shows again after
    // scrolling back up 8, always shown near the top.
    static HeaderScroll next(const HeaderScroll& previous, double offset, double maxExtent);
};

template <class Action>
struct MoreSplit {
    std::vector<Action> visible;
    std::vector<Action> overflow;
};

class MoreRules {
public:
    // Pinned actions always stay in the bar; one slot goes to the "More" button when the
    // others do not all fit.
    template <class Action>
    static MoreSplit<Action> split(const std::vector<Action>& actions, int capacity,
                                   const std::function<bool(const Action&)>& isPinned);

private:
    // How many unpinned actions are shown.
    static int shownCount(int total, int pinned, int capacity);
};

template <class Action>
MoreSplit<Action> MoreRules::split(const std::vector<Action>& actions, int capacity,
                                   const std::function<bool(const Action&)>& isPinned)
{
    int pinned = 0;
    for (const auto& action : actions)
        pinned += isPinned(action) ? 1 : 0;
    const int shown = shownCount(int(actions.size()), pinned, capacity);
    MoreSplit<Action> result;
    int unpinnedSeen = 0;
    for (const auto& action : actions) {
        if (isPinned(action) || unpinnedSeen++ < shown)
            result.visible.push_back(action);
        else
            result.overflow.push_back(action);
    }
    return result;
}
