#pragma once

// Viewer profiles and the rules their fields follow: names, and avatar codes that name a pair of
// a face and a background colour (the avatar drawing reads the pair from here).

#include <QString>

struct Profile {
    QString id;
    QString name;
    int avatar = 0;
    bool operator==(const Profile&) const = default;
};

class ProfileRules {
public:
    static constexpr int nameLimit = 30;
    static constexpr int faceCount = 16;
    static constexpr int colorCount = 8;
    // Codes 0–4 name five pairs in a short form that stays valid; every pair has a code from here on.
    static constexpr int firstPairCode = 100;
    static constexpr int lastPairCode = firstPairCode + faceCount * colorCount - 1;

    // The trimmed name; ValidationError when empty, longer than the limit or holding a control character.
    static QString name(const QString& text);
    // The code when valid, else ValidationError.
    static int avatar(int code);
    static bool validAvatar(int code);
    // Face and colour of a code; face 0 on colour 0 for an invalid code.
    static int avatarFace(int code);
    static int avatarColor(int code);
    // The code of a pair: the short code when it has one. ValidationError outside the ranges.
    static int avatarCode(int face, int color);
};
