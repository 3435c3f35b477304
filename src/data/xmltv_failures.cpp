#include "data/xmltv_failures.h"

#include "ui/message_table.h"

namespace {
// Until the provider failure type is available the messages travel as format failures.
[[noreturn]] void raise(const Text& message)
{
    throw GuideFormatError(message.str().toStdString());
}
}

void raiseGuideEntities()
{
    raise(S().errGuideEntities);
}

void raiseGuideFormat()
{
    raise(S().errGuideFormat);
}

void raiseGuideIncomplete()
{
    raise(S().errGuideIncomplete);
}

void raiseGuideUnavailable()
{
    raise(S().errGuideUnavailable);
}
