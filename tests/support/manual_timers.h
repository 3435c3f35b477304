#pragma once

// Pairing timers a test fires by hand: what is pending, after how long, and nothing runs by itself.

#include "data/sync_engine/device_pairing.h"

#include <memory>
#include <optional>
#include <vector>

class ManualTimers {
public:
    PairingTimers timers() const
    {
        PairingTimers timers;
        timers.start = [state = state_](int delayMs, std::function<void()> fire) {
            const quint64 handle = ++state->next;
            state->pending.push_back({handle, delayMs, std::move(fire)});
            return handle;
        };
        timers.cancel = [state = state_](quint64 handle) {
            std::erase_if(state->pending, [handle](const Pending& pending) { return pending.handle == handle; });
        };
        return timers;
    }

    size_t pendingCount() const { return state_->pending.size(); }
    // The delay of the one pending timer; none when there is none.
    std::optional<int> delayMs() const
    {
        if (state_->pending.empty())
            return std::nullopt;
        return state_->pending.front().delayMs;
    }
    // Runs the oldest pending timer as if its time had come; false when none is pending.
    bool fire()
    {
        if (state_->pending.empty())
            return false;
        Pending due = std::move(state_->pending.front());
        state_->pending.erase(state_->pending.begin());
        due.fire();
        return true;
    }

private:
    struct Pending {
        quint64 handle;
        int delayMs;
        std::function<void()> fire;
    };
    struct State {
        std::vector<Pending> pending;
        quint64 next = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
