/*
 * Checks ProfileRules on names and avatar codes. Names are trimmed of surrounding whitespace,
 * limited to 30 UTF-16 code units, and refused when empty or holding control characters such as
 * U+0007 or U+0085; each refusal is a ValidationError carrying the message table's text. Each of
 * the 16 × 8 face and color pairs has exactly one code. Five pairs have a short code from 0 to 4;
 * every other code is 100 + face × 8 + color. Other codes and pairs are refused with errAvatar,
 * yet such a code still reads as face 0 and color 0.
 */
#include "data/profiles/profile_rules.h"

#include "core/errors.h"
#include "support/printers.h"
#include "text/message_table.h"

#include <gtest/gtest.h>
#include <set>

namespace {
// The message of the ValidationError the call raised, or nothing when it succeeded.
template <class Call>
QString failure(Call call)
{
    // Any exception other than ValidationError propagates. A success returns an empty string,
    // which matches the empty message of the accepted cases.
    try {
        call();
    } catch (const ValidationError& error) {
        return error.message();
    }
    return {};
}
} // namespace

TEST(ProfileRules, Names)
{
    const QString thirty(30, QChar('a'));
    struct Case {
        QString input;
        QString name;    // when accepted
        QString message; // when refused
    };
    const Case cases[] = {
        {"Sam", "Sam", {}},
        {thirty, thirty, {}},
        {"  " + thirty + "\n", thirty, {}},
        {thirty + "b", {}, S().errProfileNameLength},
        {"\tSam", "Sam", {}},
        {u"Sa\u0007m"_qs, {}, S().errControlCharacters},
        {u"Sa\u0085m"_qs, {}, S().errControlCharacters},
        {"", {}, S().errProfileName},
        {" \t\n ", {}, S().errProfileName},
        // 30 code units: an emoji counts twice
        {QString(28, QChar('x')) + u"\U0001F600"_qs, QString(28, QChar('x')) + u"\U0001F600"_qs, {}},
        {QString(29, QChar('x')) + u"\U0001F600"_qs, {}, S().errProfileNameLength},
    };
    for (const auto& c : cases) {
        QString name;
        // name is only assigned when the call succeeds, so the second check also proves that a
        // refusal yields no name.
        EXPECT_EQ(failure([&] { name = ProfileRules::name(c.input); }), c.message) << c.input.toStdString();
        EXPECT_EQ(name, c.name) << c.input.toStdString();
    }
}

TEST(ProfileRules, AvatarCodeTable)
{
    struct Pair {
        int code;
        int face;
        int color;
    };
    // 100 is the long code of face 0 and color 0. It stays valid and reads the same as the short
    // code 0.
    const Pair table[] = {{0, 0, 0}, {1, 6, 1}, {2, 7, 2}, {3, 8, 3}, {4, 4, 4}, {101, 0, 1}, {227, 15, 7}, {100, 0, 0}};
    for (const auto& p : table) {
        EXPECT_EQ(ProfileRules::avatarFace(p.code), p.face) << p.code;
        EXPECT_EQ(ProfileRules::avatarColor(p.code), p.color) << p.code;
        EXPECT_EQ(ProfileRules::avatar(p.code), p.code);
    }
    // pairs with a short code give it; the long code of such a pair stays valid too
    EXPECT_EQ(ProfileRules::avatarCode(0, 0), 0);
    EXPECT_EQ(ProfileRules::avatarCode(6, 1), 1);
    EXPECT_EQ(ProfileRules::avatarCode(4, 4), 4);
    EXPECT_EQ(ProfileRules::avatarCode(0, 1), 101);
    EXPECT_EQ(ProfileRules::avatarCode(15, 7), 227);
    // The long code is 100 + face × 8 + color: 100 + 48 + 1 = 149 reads back as face 6.
    EXPECT_EQ(ProfileRules::avatarFace(100 + 6 * 8 + 1), 6);

    // every pair has exactly one code, and the code reads back as the pair
    std::set<int> codes;
    for (int face = 0; face < ProfileRules::faceCount; ++face) {
        for (int color = 0; color < ProfileRules::colorCount; ++color) {
            const int code = ProfileRules::avatarCode(face, color);
            EXPECT_TRUE(ProfileRules::validAvatar(code));
            EXPECT_EQ(ProfileRules::avatarFace(code), face);
            EXPECT_EQ(ProfileRules::avatarColor(code), color);
            codes.insert(code);
        }
    }
    // 128 distinct codes for the 16 × 8 pairs, so no two pairs share a code.
    EXPECT_EQ(codes.size(), 128u);

    // Each of these fails in avatar, but avatarFace and avatarColor read it as 0 rather than
    // failing.
    for (const int invalid : {5, 99, 228, -1, 1000}) {
        EXPECT_EQ(failure([&] { ProfileRules::avatar(invalid); }), S().errAvatar) << invalid;
        EXPECT_EQ(ProfileRules::avatarFace(invalid), 0) << invalid;
        EXPECT_EQ(ProfileRules::avatarColor(invalid), 0) << invalid;
    }
    const std::pair<int, int> outside[] = {{16, 0}, {-1, 0}, {0, 8}, {0, -1}};
    for (const auto& [face, color] : outside) {
        const int f = face, c = color; // lambdas cannot capture a structured binding in clang 14
        EXPECT_EQ(failure([&] { ProfileRules::avatarCode(f, c); }), S().errAvatar) << face << "," << color;
    }
}
