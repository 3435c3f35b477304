#include "ui/art/avatar_catalog.h"

#include "ui/art/avatars.h"
#include "text/message_table.h"

#include <algorithm>

namespace {
// Codes 0–4 name the first five avatars; codes 100–227 name every pair.
struct Pair {
    int face;
    int color;
};
constexpr Pair smallCodes[] = {{0, 0}, {6, 1}, {7, 2}, {8, 3}, {4, 4}};

Pair pairOf(int code)
{
    if (code >= 0 && code < 5)
        return smallCodes[code];
    if (code >= 100 && code < 100 + avatarFaceCount * avatarColorCount)
        return {(code - 100) / avatarColorCount, (code - 100) % avatarColorCount};
    return {0, 0};
}
}

int Avatars::faceCount() { return avatarFaceCount; }
int Avatars::colorCount() { return avatarColorCount; }
int Avatars::firstAnimal() { return avatarFirstAnimal; }
int Avatars::faceOf(int code) { return pairOf(code).face; }
int Avatars::colorOf(int code) { return pairOf(code).color; }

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
