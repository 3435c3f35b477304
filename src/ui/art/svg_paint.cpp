/*
 * Draws SVG text through renderers cached per document in a process-wide table.
 */
#include "ui/art/svg_paint.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <memory>

bool paintSvg(QPainter& painter, const QString& svg, const QRectF& target)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto& renderer = renderers[svg];
    // A document that fails to parse keeps its invalid renderer, so it is not parsed again.
    if (!renderer)
        renderer = std::make_shared<QSvgRenderer>(svg.toUtf8());
    if (!renderer->isValid())
        return false;
    renderer->render(&painter, target);
    return true;
}
