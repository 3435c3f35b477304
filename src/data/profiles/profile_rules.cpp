/*
 * Validates profile names and maps avatar codes to and from face and colour pairs. Codes below
 * shortCodeCount look up the short table, and codes from firstPairCode hold the face times
 * colorCount plus the colour. avatarCode prefers the short code when the pair has one, so a pair
 * in the table is written under that code.
 */
#include "data/profiles/profile_rules.h"

#include "core/errors.h"
#include "core/models.h"
#include "text/message_table.h"

namespace {
struct Pair {
    int face;
    int color;
};
// the first five avatars, kept under their original codes
constexpr Pair shortCodes[] = {{0, 0}, {6, 1}, {7, 2}, {8, 3}, {4, 4}};
constexpr int shortCodeCount = int(std::size(shortCodes));

Pair pairOf(int code)
{
    if (code >= 0 && code < shortCodeCount)
        return shortCodes[code];
    if (code >= ProfileRules::firstPairCode && code <= ProfileRules::lastPairCode) {
        const int offset = code - ProfileRules::firstPairCode;
        // For example, code 117 gives offset 17, so face 17 / 8 = 2 and colour 17 % 8 = 1.
        return {offset / ProfileRules::colorCount, offset % ProfileRules::colorCount};
    }
    // Any other code draws as face 0 on colour 0.
    return {0, 0};
}
} // namespace

QString ProfileRules::name(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The checks run in this order, so a blank name reports emptiness rather than length.
    check(!trimmed.isEmpty(), S().errProfileName);
    check(trimmed.size() <= nameLimit, S().errProfileNameLength);
    check(!hasControlCharacters(trimmed), S().errControlCharacters);
    return trimmed;
}

bool ProfileRules::validAvatar(int code)
{
    return (code >= 0 && code < shortCodeCount) || (code >= firstPairCode && code <= lastPairCode);
}

int ProfileRules::avatar(int code)
{
    check(validAvatar(code), S().errAvatar);
    return code;
}

int ProfileRules::avatarFace(int code)
{
    return pairOf(code).face;
}

int ProfileRules::avatarColor(int code)
{
    return pairOf(code).color;
}

int ProfileRules::avatarCode(int face, int color)
{
    check(face >= 0 && face < faceCount && color >= 0 && color < colorCount, S().errAvatar);
    // For example, face 6 on colour 1 is found at index 1 and returns 1 rather than 100 + 6 * 8 +
    // 1 = 149.
    for (int code = 0; code < shortCodeCount; ++code) {
        if (shortCodes[code].face == face && shortCodes[code].color == color)
            return code;
    }
    return firstPairCode + face * colorCount + color;
}
