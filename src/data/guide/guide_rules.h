#pragma once

// Pure rules of the programme guide: when a guide is due, and which programme runs now and next.

#include <QtGlobal>
#include <optional>
#include <vector>

struct GuideStatus;
struct Programme;

struct GuideRules {
    static constexpr qint64 retryAfterSuccessMs = 86400000;
    static constexpr qint64 retryAfterFailureMs = 3600000;
    // Programmes are kept and read from 24 hours before now to 48 hours after it.
    static constexpr qint64 windowBeforeMs = 86400000;
    static constexpr qint64 windowAfterMs = 172800000;

    // Whether a guide import should run: forced, never attempted, or the last attempt is a day old
    // after a success or an hour old after a failure.
    static bool isDue(const std::optional<GuideStatus>& status, qint64 nowMs, bool force);

    // Of a channel's programmes in start order: the one running at `nowMs` (start ≤ now < end).
    static const Programme* current(const std::vector<Programme>& programmes, qint64 nowMs);
    // The programmes starting after `nowMs`, in start order, at most `limit`.
    static std::vector<Programme> upcoming(const std::vector<Programme>& programmes, qint64 nowMs, size_t limit);
    // The first programme starting after `nowMs`.
    static const Programme* next(const std::vector<Programme>& programmes, qint64 nowMs);
};
