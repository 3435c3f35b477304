#pragma once

// What provider tests run on: a real database for the throttle state, a gate whose clock moves
// time instead of sleeping, the real transport and the Xtream client.

#include "data/database.h"
#include "data/http.h"
#include "data/key_value_store.h"
#include "data/provider_throttle.h"
#include "data/request_gate.h"
#include "data/system_clock.h"
#include "data/xtream_client.h"
#include "support/test_clock.h"

#include <QTemporaryDir>
#include <memory>
#include <vector>

// Monotonic test time that moves the wall clock along with it; waits return at once.
class MovingClock : public SystemClock {
public:
    explicit MovingClock(TestClock& wall) : wall_(wall) {}
    qint64 elapsed() const { return elapsed_; }
    void advance(qint64 ms)
    {
        elapsed_ += ms;
        wall_.advance(ms);
    }
    int jitterValue = 250;
    std::vector<qint64> waits;

    qint64 elapsedTime() const override { return elapsed_; }
    QCoro::Task<void> delay(qint64 ms) override
    {
        waits.push_back(ms);
        advance(ms);
        co_return;
    }
    int jitter() override { return jitterValue; }

private:
    TestClock& wall_;
    qint64 elapsed_ = 1'000'000;
};

struct ProviderEnv {
    TestClock wall;
    MovingClock clock{wall};
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> database = AppDatabase::open(dir.filePath(QStringLiteral("olva.db")));
    KeyValueProviderThrottleStore throttle{database->keyValues()};
    std::unique_ptr<ProviderRequestGate> gate = std::make_unique<ProviderRequestGate>(throttle, clock);
    IoTransport transport;
    HttpXtreamClient client{*gate, transport.function()};

    // A new gate over the same store, as after a restart; the client keeps the first gate.
    void restartGate()
    {
        gate = std::make_unique<ProviderRequestGate>(throttle, clock);
    }
};

// Readable failure output for texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
