/*
 * Builds and caches the SVG text for each icon, and converts between icon names and their text
 * through the enum's meta-object. The name text plus the overlay keys the cache. Each part from
 * iconShape becomes one path element, and all of them share the shape's stroke width.
 */
#include "ui/art/icons.h"

#include "ui/art/icon_shapes.h"
#include "ui/art/svg_text.h"

#include <QHash>
#include <QMetaEnum>

const QString& iconSvg(IconName name, const QString& overlay)
{
    static QHash<QString, QString> cache;
    // The bar separates name and overlay, so a play icon with overlay 2 gets the key play|2.
    const QString key = iconNameText(name) + QLatin1Char('|') + overlay;
    if (auto found = cache.constFind(key); found != cache.constEnd())
        return *found;

    const IconShape shape = iconShape(name);
    const QString width = svgNumber(shape.strokeWidth);
    QString svg = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" overflow="visible">)");
    for (const IconPart& part : shape.parts) {
        svg += QStringLiteral(R"(<path d="%1" fill="%2" stroke="%3" stroke-width="%4" stroke-linecap="round" stroke-linejoin="round"/>)")
                   .arg(part.path, part.filled ? QStringLiteral("#fff") : QStringLiteral("none"),
                        part.stroked ? QStringLiteral("#fff") : QStringLiteral("none"), width);
    }
    if (!overlay.isEmpty()) {
        svg += QStringLiteral(R"(<text x="12" y="14.6" text-anchor="middle" font-size="6.5" font-weight="800" fill="#fff" font-family="Manrope">%1</text>)")
                   .arg(overlay.toHtmlEscaped());
    }
    svg += QStringLiteral("</svg>");
    return *cache.insert(key, svg);
}

std::optional<IconName> iconNamed(const QString& name)
{
    bool ok = false;
    // An unknown name leaves ok false and yields no icon.
    const int value = QMetaEnum::fromType<IconName>().keyToValue(name.toLatin1().constData(), &ok);
    if (!ok)
        return std::nullopt;
    return IconName(value);
}

QString iconNameText(IconName name)
{
    return QString::fromLatin1(QMetaEnum::fromType<IconName>().valueToKey(int(name)));
}

bool iconMirrorsInRightToLeft(IconName name)
{
    // Only the two chevrons flip; every other icon keeps its drawing in right-to-left layouts.
    return name == IconName::chevronLeft || name == IconName::chevronRight;
}
