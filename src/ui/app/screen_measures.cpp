/*
 * Names the width class that the shared rule picks for a width and a body text size.
 */
#include "screen_measures.h"

#include "data/display.h"

QString ScreenMeasures::widthClassOf(double width, double bodyTextSize)
{
    static const char* const names[] = {"compact", "medium", "wide", "expanded", "widest"};
    return QLatin1String(names[int(::widthClassOf(width, bodyTextSize))]);
}
