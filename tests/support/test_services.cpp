/*
 * Builds the app's Services through its own factory, defaulting the data directory to this
 * object's temporary directory and the clock to its TestClock. runTask waits for the asynchronous
 * creation to finish.
 */
#include "support/test_services.h"

#include "support/event_loop.h"

TestServices::TestServices(ServicesOptions options, std::optional<qint64> wallStartMs) : clock(wallStartMs)
{
    if (options.dataDirectory.isEmpty())
        options.dataDirectory = dir.path();
    if (!options.clock)
        options.clock = &clock;
    services = runTask(Services::create(std::move(options)));
}

TestServices::~TestServices() = default;

QString TestServices::path(const QString& name) const
{
    return services->directory + QLatin1Char('/') + name;
}
