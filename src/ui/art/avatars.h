#pragma once

#include "data/profiles/profile_rules.h"

#include <QString>

inline constexpr int avatarFaceCount = ProfileRules::faceCount;
inline constexpr int avatarColorCount = ProfileRules::colorCount;
// Faces below this index are robots; the rest are animals.
inline constexpr int avatarFirstAnimal = 6;

// The avatar drawing of one face on one background colour, as an SVG document on a 100 × 100
// canvas. Indexes are clamped to the valid range; each pair is generated once.
const QString& avatarSvg(int face, int color);
// The background fill of a colour index ("#5555CC"), clamped like avatarSvg.
QString avatarBackground(int color);
