#include "ui/message_table.h"

// This language's texts are not written yet; applyLanguage falls back to English until they are.
const Strings* tables::ru()
{
    return nullptr;
}
