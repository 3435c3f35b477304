/*
 * Turns the layout rules' width class into its name for QML.
 */
#include "ui/kit/screen_measures.h"

#include "data/settings/poster_size.h"
#include "state/layout_rules.h"

QString ScreenMeasures::widthClassOf(double width, double bodyTextSize)
{
    // Indexed by the enum's value, so this order must follow the enum's.
    static const char* const names[] = {"compact", "medium", "wide", "expanded", "widest"};
    return QLatin1String(names[int(::widthClassOf(width, bodyTextSize))]);
}
