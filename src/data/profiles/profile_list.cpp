/*
 * Converts the profile list to and from its stored JSON text. decode keeps each array element that
 * profileOf accepts and drops the rest, and encode writes each profile as an object with its keys
 * in a fixed order.
 */
#include "data/profiles/profile_list.h"

#include "core/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace {
std::optional<Profile> profileOf(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue name = object.value(QLatin1String("name"));
    const QJsonValue avatar = object.value(QLatin1String("avatar"));
    // An empty id is rejected as well as one that is not text, while the name may be empty text.
    if (!id.isString() || id.toString().isEmpty() || !name.isString() || !avatar.isDouble())
        return std::nullopt;
    // The avatar is truncated, not rounded: 3.9 reads as 3 and -2.5 as -2.
    const double code = std::trunc(avatar.toDouble());
    // a code beyond an int is as invalid as any other; it reads as one that names no avatar
    const int avatarCode = std::abs(code) < double(std::numeric_limits<int>::max()) ? int(code) : -1;
    return Profile{id.toString(), name.toString(), avatarCode};
}
} // namespace

std::vector<Profile> ProfileList::decode(const QString& text)
{
    std::vector<Profile> profiles;
    // Text that is not valid JSON also gives a document that is not an array, and so an empty
    // list.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isArray())
        return profiles;
    for (const QJsonValue& value : document.array()) {
        if (auto profile = profileOf(value))
            profiles.push_back(std::move(*profile));
    }
    return profiles;
}

QString ProfileList::encode(const std::vector<Profile>& profiles)
{
    QString text = QStringLiteral("[");
    for (const auto& profile : profiles) {
        // A size over one means a profile has already been written, so a comma goes before the
        // next one.
        if (text.size() > 1)
            text += QLatin1Char(',');
        text += orderedJsonText({{QStringLiteral("id"), profile.id},
                                 {QStringLiteral("name"), profile.name},
                                 {QStringLiteral("avatar"), profile.avatar}});
    }
    return text + QLatin1Char(']');
}
