/*
 * Implements the QML singleton by forwarding: counts come from the avatars constants, face and
 * colour of a code from ProfileRules, drawings from avatarSvg, and names from S() lists at a
 * clamped index, so -3 names index 0.
 */
#include "ui/art/avatar_catalog.h"

#include "data/profiles/profile_rules.h"
#include "ui/art/avatars.h"
#include "text/message_table.h"

#include <algorithm>

int Avatars::faceCount() { return avatarFaceCount; }
int Avatars::colorCount() { return avatarColorCount; }
int Avatars::firstAnimal() { return avatarFirstAnimal; }
int Avatars::faceOf(int code) { return ProfileRules::avatarFace(code); }
int Avatars::colorOf(int code) { return ProfileRules::avatarColor(code); }

QString Avatars::faceName(int face)
{
    return S().avatarFaceNames[std::size_t(std::clamp(face, 0, avatarFaceCount - 1))];
}

QString Avatars::colorName(int color)
{
    return S().avatarColorNames[std::size_t(std::clamp(color, 0, avatarColorCount - 1))];
}

QString Avatars::svg(int face, int color)
{
    return avatarSvg(face, color);
}
