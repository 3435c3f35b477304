/*
 * Answers the guide's timing and selection questions from a stored status and a channel's
 * programme vector, with no state of its own. The callers pass programmes already in start order,
 * and next and upcoming rely on that order to return the earliest ones.
 */
#include "data/guide/guide_rules.h"

#include "data/storage/rows.h"

bool GuideRules::isDue(const std::optional<GuideStatus>& status, qint64 nowMs, bool force)
{
    if (force || !status || !status->attemptedAt)
        return true;
    const qint64 age = nowMs - *status->attemptedAt;
    // A status without an error waits one day and one with an error waits one hour. For example,
    // attempted with an error at 3 600 000 ms and checked at 7 200 000 ms gives an age of 3 600
    // 000, which is due.
    return age >= (status->error ? retryAfterFailureMs : retryAfterSuccessMs);
}

const Programme* GuideRules::current(const std::vector<Programme>& programmes, qint64 nowMs)
{
    for (const Programme& programme : programmes)
        if (programme.startsAt <= nowMs && nowMs < programme.endsAt)
            return &programme;
    return nullptr;
}

const Programme* GuideRules::next(const std::vector<Programme>& programmes, qint64 nowMs)
{
    for (const Programme& programme : programmes)
        if (programme.startsAt > nowMs)
            return &programme;
    return nullptr;
}

std::vector<Programme> GuideRules::upcoming(const std::vector<Programme>& programmes, qint64 nowMs, size_t limit)
{
    std::vector<Programme> result;
    for (const Programme& programme : programmes) {
        if (result.size() >= limit)
            break;
        if (programme.startsAt > nowMs)
            result.push_back(programme);
    }
    return result;
}
