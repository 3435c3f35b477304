#pragma once

// The graph the app runs on, built by the app's own composition root over a temporary directory
// and the test clock, so that the request gate's spacing costs nothing. Tests, benchmarks and the
// child processes of tests all start here.

#include "state/services.h"
#include "state/services_options.h"
#include "support/test_clock.h"

#include <QTemporaryDir>
#include <memory>
#include <optional>

class TestServices {
public:
    // With no directory in the options, a new temporary one. `wallStartMs` is the test clock's
    // (none keeps the real wall clock).
    explicit TestServices(ServicesOptions options = {},
                          std::optional<qint64> wallStartMs = TestClock::defaultStart);
    ~TestServices();
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    Services* operator->() const { return services.get(); }
    Services& operator*() const { return *services; }
    QString path(const QString& name) const;

    QTemporaryDir dir;
    TestClock clock;
    std::unique_ptr<Services> services;
};
