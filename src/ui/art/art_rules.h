#pragma once

#include <QColor>
#include <QString>
#include <utility>

namespace ArtRules {
// The placeholder's gradient (top, bottom) for an art seed: the seed modulo 7, taken non-negative.
std::pair<QColor, QColor> placeholderColors(qint64 seed);
// How an artwork URL is read: a local file ("file:…"), the network ("http…") or not at all.
enum class Source { none, file, network };
Source sourceOf(const QString& url);
}
