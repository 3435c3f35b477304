#pragma once

#include <QString>

// Writes the drawing primitives of avatar faces as SVG elements, in the order they are called.
class AvatarCanvas {
public:
    static constexpr auto ink = "#101424";

    void fill(const QString& path, const QString& colour);
    void stroke(const QString& path, const QString& colour, double width, double opacity = 1);
    void circle(double cx, double cy, double r, const QString& colour);
    void ellipse(double cx, double cy, double rx, double ry, const QString& colour, double opacity = 1,
                 double angle = 0);
    void rect(double x, double y, double width, double height, double radius, const QString& colour);
    void eye(double x, double y, double r = 5);
    void cheeks(double xLeft, double xRight, double y, double rx = 5.5, double ry = 3.2);
    void smile(const QString& path, const QString& colour = ink, double width = 2.4);

    const QString& text() const { return text_; }

private:
    QString text_;
};

// Draws face `face` (0–15) onto the canvas.
void drawAvatarFace(AvatarCanvas& canvas, int face);
