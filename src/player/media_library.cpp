/*
 * Switches the process's numeric locale to "C", the parsing libmpv expects.
 */
#include "player/media_library.h"

#include <clocale>

void initMediaLibrary()
{
    std::setlocale(LC_NUMERIC, "C");
}
