#pragma once

// Compact JSON text for objects whose keys must appear in a fixed order (QJsonObject sorts them).

#include <QJsonValue>
#include <QString>
#include <utility>
#include <vector>

using OrderedJson = std::vector<std::pair<QString, QJsonValue>>;

QString orderedJsonText(const OrderedJson& fields);
