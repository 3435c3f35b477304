// The registry of leave guards the navigation bar consults before leaving a screen.

#include "state/app_model.h"

#include <algorithm>

void AppModel::setLeaveGuard(const QString& key, bool dirty)
{
    state_.leaveGuards.insert(key, dirty);
}

void AppModel::removeLeaveGuard(const QString& key)
{
    state_.leaveGuards.remove(key);
}

bool AppModel::hasUnsavedInput() const
{
    return std::any_of(state_.leaveGuards.cbegin(), state_.leaveGuards.cend(), [](bool dirty) { return dirty; });
}
