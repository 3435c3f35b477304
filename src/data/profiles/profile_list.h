#pragma once

// The stored form of the profile list: a JSON array of {"id", "name", "avatar"} objects, keys in
// that order, profiles in the order they were created.

#include "data/profiles/profile_rules.h"

#include <vector>

namespace ProfileList {
inline const QString key = QStringLiteral("olva_users:profiles_v1");

// The rows that are profiles: an object with a non-empty text id, a text name and a numeric avatar
// (rounded toward zero). Anything else, the whole text included when it is not a JSON array, is
// passed over rather than failing, so one damaged row does not hide the others.
std::vector<Profile> decode(const QString& text);
QString encode(const std::vector<Profile>& profiles);
}
