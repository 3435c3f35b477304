#pragma once

#include "ui/art/icons.h"

#include <QString>
#include <vector>

// One path of an icon, filled and/or stroked in white.
struct IconPart {
    QString path;
    bool filled = false;
    bool stroked = false;
};

struct IconShape {
    std::vector<IconPart> parts;
    double strokeWidth = 2;
};

IconShape iconShape(IconName name);
// The path data of a rounded rectangle.
QString roundedRectPath(double x, double y, double width, double height, double radius);
