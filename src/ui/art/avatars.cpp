/*
 * Builds avatar drawings as SVG text. AvatarCanvas appends one element per drawing call,
 * drawAvatarFace fills a canvas for one face, and avatarSvg wraps the result in a 100 × 100
 * document over the background colour. avatarSvg keeps each face and colour pair in a static
 * cache.
 */
#include "ui/art/avatars.h"

#include "ui/art/avatar_canvas.h"
#include "ui/art/svg_text.h"

#include <QHash>
#include <algorithm>

namespace {
// Indexed by colour, after avatarBackground clamps the index.
const char* const backgrounds[avatarColorCount] = {
    "#5555CC", "#167E83", "#AD4166", "#AF6D29", "#526674", "#2F7A4F", "#7A3FA0", "#2E6FB0",
};
}

void AvatarCanvas::fill(const QString& path, const QString& colour)
{
    text_ += QStringLiteral(R"(<path d="%1" fill="%2" fill-opacity="1"/>)").arg(path, colour);
}

void AvatarCanvas::stroke(const QString& path, const QString& colour, double width, double opacity)
{
    // Round caps and joins give strokes such as smiles and antennae rounded ends.
    text_ += QStringLiteral(R"(<path d="%1" fill="none" stroke="%2" stroke-opacity="%3" stroke-width="%4" stroke-linecap="round" stroke-linejoin="round"/>)")
                 .arg(path, colour, svgNumber(opacity), svgNumber(width));
}

void AvatarCanvas::circle(double cx, double cy, double r, const QString& colour)
{
    text_ += QStringLiteral(R"(<circle cx="%1" cy="%2" r="%3" fill="%4" fill-opacity="1"/>)")
                 .arg(svgNumber(cx), svgNumber(cy), svgNumber(r), colour);
}

void AvatarCanvas::ellipse(double cx, double cy, double rx, double ry, const QString& colour, double opacity,
                           double angle)
{
    text_ += QStringLiteral(R"(<ellipse cx="%1" cy="%2" rx="%3" ry="%4" fill="%5" fill-opacity="%6")")
                 .arg(svgNumber(cx), svgNumber(cy), svgNumber(rx), svgNumber(ry), colour, svgNumber(opacity));
    // rotate with a centre turns the ellipse about its own centre. An angle of 0 leaves the
    // attribute out.
    if (angle != 0)
        text_ += QStringLiteral(R"svg( transform="rotate(%1 %2 %3)")svg").arg(svgNumber(angle), svgNumber(cx), svgNumber(cy));
    text_ += QStringLiteral("/>");
}

void AvatarCanvas::rect(double x, double y, double width, double height, double radius, const QString& colour)
{
    // rx and ry both take radius, so the corners are circular.
    text_ += QStringLiteral(R"(<rect x="%1" y="%2" width="%3" height="%4" rx="%5" ry="%5" fill="%6"/>)")
                 .arg(svgNumber(x), svgNumber(y), svgNumber(width), svgNumber(height), svgNumber(radius), colour);
}

void AvatarCanvas::eye(double x, double y, double r)
{
    circle(x, y, r, ink);
    // The highlight sits up and to the left at 0.34 of the radius: an eye of radius 5 gets a 1.7
    // highlight.
    circle(x - 1.6, y - 1.8, r * 0.34, QStringLiteral("#FFFFFF"));
}

void AvatarCanvas::cheeks(double xLeft, double xRight, double y, double rx, double ry)
{
    ellipse(xLeft, y, rx, ry, QStringLiteral("#FF8FA3"), 0.6);
    ellipse(xRight, y, rx, ry, QStringLiteral("#FF8FA3"), 0.6);
}

void AvatarCanvas::smile(const QString& path, const QString& colour, double width)
{
    stroke(path, colour, width);
}

QString avatarBackground(int color)
{
    return QString::fromLatin1(backgrounds[std::clamp(color, 0, avatarColorCount - 1)]);
}

const QString& avatarSvg(int face, int color)
{
    static QHash<QString, QString> cache;
    face = std::clamp(face, 0, avatarFaceCount - 1);
    color = std::clamp(color, 0, avatarColorCount - 1);
    // The key is built after clamping, so out-of-range arguments share the entry of the nearest
    // valid pair.
    const QString key = QString::number(face) + QLatin1Char('|') + QString::number(color);
    if (auto found = cache.constFind(key); found != cache.constEnd())
        return *found;

    AvatarCanvas canvas;
    drawAvatarFace(canvas, face);
    // The background rect comes before the canvas text, so the face paints over it.
    const QString svg = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)")
        + QStringLiteral(R"(<rect width="100" height="100" fill="%1"/>)").arg(avatarBackground(color))
        + canvas.text() + QStringLiteral("</svg>");
    return *cache.insert(key, svg);
}
