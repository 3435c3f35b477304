#include "state/app_hooks.h"

#include "state/services.h"

AppServiceHooks appServiceHooks(Services&)
{
    // Search, the refresh scheduler, the download queue and the sync engine join here once the
    // container holds them.
    return {};
}
