#pragma once

#include <QString>

class QPainter;
class QRectF;

// Draws an SVG document into the target rectangle. Renderers are kept per document, so a
// document is parsed once. Returns false when the document does not parse.
bool paintSvg(QPainter& painter, const QString& svg, const QRectF& target);
