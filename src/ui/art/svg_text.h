#pragma once

#include <QString>

// Numbers in generated SVG documents, in their shortest decimal form ("1.7", "-0.5", "12").
inline QString svgNumber(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 12);
}
