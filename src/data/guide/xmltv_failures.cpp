/*
 * Each helper throws a ProviderException with its guide failure message from the message table, so
 * none of them returns.
 */
#include "data/guide/xmltv_failures.h"

#include "data/providers/provider_errors.h"
#include "text/message_table.h"

void raiseGuideEntities()
{
    throw ProviderException(S().errGuideEntities);
}

void raiseGuideFormat()
{
    throw ProviderException(S().errGuideFormat);
}

void raiseGuideIncomplete()
{
    throw ProviderException(S().errGuideIncomplete);
}

void raiseGuideUnavailable()
{
    throw ProviderException(S().errGuideUnavailable);
}
