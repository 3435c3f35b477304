#include "data/xmltv_failures.h"

// Placeholders until the provider failure type and the guide messages are available.
void raiseGuideEntities()
{
    throw GuideFormatError("Internal guide entities are unsupported.");
}

void raiseGuideFormat()
{
    throw GuideFormatError("Unsupported guide format.");
}

void raiseGuideIncomplete()
{
    throw GuideFormatError("The provider guide is incomplete.");
}

void raiseGuideUnavailable()
{
    throw GuideFormatError("The provider guide is unavailable.");
}
