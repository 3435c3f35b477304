// The sixteen avatar faces: six robots, then ten animals, each on a 100 × 100 canvas.

#include "ui/art/avatar_canvas.h"

namespace {
// The palette the faces share. ink is AvatarCanvas's own, so explicit ink fills here match the
// default colour of eye and smile.
constexpr auto ink = AvatarCanvas::ink;
constexpr auto skin = "#FFE4BA";
constexpr auto white = "#FFFFFF";
constexpr auto red = "#FF385C";
constexpr auto cyan = "#6EE7F9";
constexpr auto mint = "#7CF0B0";
constexpr auto pink = "#FF8FA3";
constexpr auto steel = "#C9CDD8";
constexpr auto snow = "#F4F5F8";
constexpr auto gold = "#F5B544";

// Each face is drawn back to front, because the SVG elements paint in call order. Here the side
// blocks go down first so the head covers their inner ends, the dark visor sits on the head, and
// the small white circles up and left of each eye are highlights.
void robot(AvatarCanvas& c)
{
    c.stroke("M50 27 L50 16", steel, 3.5);
    c.circle(50, 13, 5.5, red);
    c.rect(11, 44, 9, 18, 3.5, steel);
    c.rect(80, 44, 9, 18, 3.5, steel);
    c.rect(18, 27, 64, 53, 14, skin);
    c.rect(26, 36, 48, 34, 10, ink);
    c.circle(40, 50, 5.5, cyan);
    c.circle(60, 50, 5.5, cyan);
    c.circle(38.6, 48.4, 1.7, white);
    c.circle(58.6, 48.4, 1.7, white);
    c.stroke("M43 60 Q50 65 57 60", cyan, 2.6);
}

// The dome is a half disc: the arc runs from (22,58) to (78,58) with radius 28, half the 56-unit
// span, and Z closes it along the base. The body, drawn after it from y 56, covers that base line.
void domeBot(AvatarCanvas& c)
{
    c.circle(50, 26, 4.5, red);
    c.fill("M22 58 A28 28 0 0 1 78 58 Z", steel);
    c.fill("M29 57 A21 21 0 0 1 71 57 Z", ink);
    c.circle(41, 47, 5, mint);
    c.circle(59, 47, 5, mint);
    c.circle(39.6, 45.4, 1.6, white);
    c.circle(57.6, 45.4, 1.6, white);
    c.rect(18, 56, 64, 26, 12, skin);
    c.rect(30, 63, 40, 11, 5.5, ink);
    c.circle(39, 68.5, 2.2, cyan);
    c.circle(50, 68.5, 2.2, cyan);
    c.circle(61, 68.5, 2.2, cyan);
}

// Each eye is a cyan radius-6 disc centred on an ink radius-12 disc. The antennae lean outward
// from the head's top to bulbs at x 27 and 73.
void twinBot(AvatarCanvas& c)
{
    c.stroke("M34 28 L28 16", steel, 3.5);
    c.stroke("M66 28 L72 16", steel, 3.5);
    c.circle(27, 13, 5, mint);
    c.circle(73, 13, 5, mint);
    c.rect(16, 26, 68, 54, 18, skin);
    c.circle(36, 50, 12, ink);
    c.circle(64, 50, 12, ink);
    c.circle(36, 50, 6, cyan);
    c.circle(64, 50, 6, cyan);
    c.circle(34.2, 48, 2, white);
    c.circle(62.2, 48, 2, white);
    c.rect(39, 68, 22, 5, 2.5, ink);
}

// The ink screen spans x 21 to 69, left of the head's centre, which leaves the right strip of the
// case for the two knobs at x 78.
void tvBot(AvatarCanvas& c)
{
    c.stroke("M50 26 L38 13", steel, 3);
    c.stroke("M50 26 L62 13", steel, 3);
    c.circle(38, 12, 3.5, red);
    c.circle(62, 12, 3.5, cyan);
    c.rect(24, 80, 12, 8, 3, steel);
    c.rect(64, 80, 12, 8, 3, steel);
    c.rect(14, 26, 72, 56, 12, skin);
    c.rect(21, 34, 48, 40, 8, ink);
    c.circle(78, 45, 3.5, red);
    c.circle(78, 57, 3.5, cyan);
    c.circle(37, 50, 4.5, mint);
    c.circle(53, 50, 4.5, mint);
    c.stroke("M38 61 Q45 67 52 61", mint, 2.6);
}

// The faint white ellipse, at opacity 0.35 and rotated −35° about its own centre, is drawn last so
// it lies over the visor as a reflection.
void astronaut(AvatarCanvas& c)
{
    c.stroke("M70 26 L76 14", steel, 3);
    c.circle(77, 12, 4, red);
    c.circle(50, 54, 33, snow);
    c.rect(11, 45, 9, 18, 3.5, red);
    c.rect(80, 45, 9, 18, 3.5, red);
    c.rect(25, 35, 50, 40, 19, ink);
    c.ellipse(50, 57, 18, 15, skin);
    c.eye(43, 55, 3.5);
    c.eye(57, 55, 3.5);
    c.smile("M45 63 Q50 67 55 63");
    c.ellipse(35, 43, 6, 3, white, 0.35, -35);
}

// The eyes are strokes, not discs. Each quadratic curve's control point lies above its ends (y 49
// against 56), so each eye is an upward arc.
void sproutBot(AvatarCanvas& c)
{
    c.stroke("M50 32 L50 16", "#3DD68C", 3);
    c.fill("M50 20 C42 9 30 12 30 12 C32 22 43 25 50 20 Z", mint);
    c.fill("M50 17 C57 6 70 8 70 8 C68 18 57 21 50 17 Z", "#3DD68C");
    c.rect(20, 30, 60, 52, 24, skin);
    c.rect(28, 40, 44, 29, 12, ink);
    c.stroke("M35 56 Q40.5 49 46 56", mint, 3);
    c.stroke("M54 56 Q59.5 49 65 56", mint, 3);
    c.cheeks(35, 65, 63.5, 4.5, 2.6);
    c.smile("M44 74 Q50 78 56 74");
}

// The ears go down before the head ellipse, which covers their bases. The whiskers, at opacity
// 0.6, go last so they cross the head's edge.
void cat(AvatarCanvas& c)
{
    const auto fur = "#F2B872";
    c.fill("M20 46 L24 12 L46 30 Z", fur);
    c.fill("M80 46 L76 12 L54 30 Z", fur);
    c.fill("M26 36 L28 20 L40 30 Z", pink);
    c.fill("M74 36 L72 20 L60 30 Z", pink);
    c.ellipse(50, 56, 33, 28, fur);
    c.ellipse(50, 67, 12, 8.5, skin);
    c.eye(38, 52);
    c.eye(62, 52);
    c.fill("M46 61 L54 61 L50 65.5 Z", pink);
    c.smile("M44 68 Q47 71 50 68 Q53 71 56 68");
    c.stroke("M23 62 L35 64", ink, 1.6, 0.6);
    c.stroke("M23 69 L35 68", ink, 1.6, 0.6);
    c.stroke("M77 62 L65 64", ink, 1.6, 0.6);
    c.stroke("M77 69 L65 68", ink, 1.6, 0.6);
}

// The head is one path pointed at the chin (50,84). The pale muzzle path ends at the same point,
// so the two meet at the chin.
void fox(AvatarCanvas& c)
{
    const auto fur = "#F08A3C";
    c.fill("M17 48 L22 10 L45 30 Z", fur);
    c.fill("M83 48 L78 10 L55 30 Z", fur);
    c.fill("M25 38 L27 20 L39 31 Z", ink);
    c.fill("M75 38 L73 20 L61 31 Z", ink);
    c.fill("M50 84 L16 52 Q16 28 50 28 Q84 28 84 52 Z", fur);
    c.fill("M50 84 L21 57 Q37 55 50 66 Q63 55 79 57 Z", "#FFF4E6");
    c.eye(37, 50, 4.5);
    c.eye(63, 50, 4.5);
    c.circle(50, 69, 4.5, ink);
    c.smile("M45 75 Q50 79 55 75");
}

// Pale radius-13 discs sit behind eyes of radius 6.5, giving the ringed owl eyes.
void owl(AvatarCanvas& c)
{
    const auto feathers = "#A7794E";
    c.fill("M20 34 L26 12 L42 27 Z", feathers);
    c.fill("M80 34 L74 12 L58 27 Z", feathers);
    c.ellipse(50, 56, 34, 32, feathers);
    c.circle(36.5, 50, 13, skin);
    c.circle(63.5, 50, 13, skin);
    c.eye(36.5, 50, 6.5);
    c.eye(63.5, 50, 6.5);
    c.fill("M45 60 L55 60 L50 70 Z", gold);
    c.stroke("M39 78 Q43.5 82 48 78", skin, 2, 0.7);
    c.stroke("M52 78 Q56.5 82 61 78", skin, 2, 0.7);
}

// The head ellipse, drawn after the round ears, covers their lower halves.
void bear(AvatarCanvas& c)
{
    const auto fur = "#9A6B47";
    c.circle(24, 29, 11, fur);
    c.circle(76, 29, 11, fur);
    c.circle(24, 29, 5.5, skin);
    c.circle(76, 29, 5.5, skin);
    c.ellipse(50, 55, 34, 31, fur);
    c.ellipse(50, 66, 14, 10.5, skin);
    c.eye(37, 50);
    c.eye(63, 50);
    c.ellipse(50, 61, 5.5, 4, ink);
    c.smile("M44 69 Q50 74 56 69");
}

// The ears are rotated by −10° and 10° about their own centres. The inner ears use the same
// angles, sit one unit lower and are half as wide (4 against 8).
void bunny(AvatarCanvas& c)
{
    c.ellipse(37, 25, 8, 20, snow, 1, -10);
    c.ellipse(63, 25, 8, 20, snow, 1, 10);
    c.ellipse(37, 26, 4, 14, pink, 1, -10);
    c.ellipse(63, 26, 4, 14, pink, 1, 10);
    c.ellipse(50, 61, 30, 26, snow);
    c.eye(39, 57, 4.5);
    c.eye(61, 57, 4.5);
    c.cheeks(31, 69, 67);
    c.fill("M47 64 L53 64 L50 67.5 Z", pink);
    c.smile("M45 70 Q47.5 73 50 70 Q52.5 73 55 70");
}

// The eyes are built by hand rather than with eye(), so the white disc and its pupil sit inside
// each patch, which is tilted ±30°.
void panda(AvatarCanvas& c)
{
    c.circle(25, 29, 10, ink);
    c.circle(75, 29, 10, ink);
    c.ellipse(50, 56, 34, 30, snow);
    c.ellipse(37, 52, 8, 10, ink, 1, 30);
    c.ellipse(63, 52, 8, 10, ink, 1, -30);
    c.circle(37.5, 51, 3.5, white);
    c.circle(62.5, 51, 3.5, white);
    c.circle(38, 51.5, 1.8, ink);
    c.circle(62, 51.5, 1.8, ink);
    c.ellipse(50, 63, 5, 3.5, ink);
    c.smile("M45 69 Q50 73 55 69");
    c.cheeks(29, 71, 68);
}

// A dark disc (an ellipse with equal radii) is drawn first, then the white face path over it.
void penguin(AvatarCanvas& c)
{
    c.ellipse(50, 55, 33, 33, "#1F2A44");
    c.fill("M50 40 C40 30 24 36 26 54 C28 72 40 80 50 80 C60 80 72 72 74 54 C76 36 60 30 50 40 Z", snow);
    c.eye(40, 52, 4.5);
    c.eye(60, 52, 4.5);
    c.fill("M43 60 Q50 56 57 60 Q50 68 43 60 Z", gold);
    c.cheeks(32.5, 67.5, 63, 4.5, 2.6);
}

// The eye bumps are drawn before the head ellipse, which covers their lower part. The white
// eyeballs come after it, so they stay whole.
void frog(AvatarCanvas& c)
{
    const auto skinGreen = "#7CC36B";
    c.circle(33, 35, 12, skinGreen);
    c.circle(67, 35, 12, skinGreen);
    c.ellipse(50, 59, 36, 26, skinGreen);
    c.circle(33, 35, 8, white);
    c.circle(67, 35, 8, white);
    c.eye(33, 36, 4.5);
    c.eye(67, 36, 4.5);
    c.circle(46, 52, 1.3, ink);
    c.circle(54, 52, 1.3, ink);
    c.smile("M32 62 Q50 76 68 62", ink, 2.6);
    c.cheeks(25, 75, 63);
}

void koala(AvatarCanvas& c)
{
    const auto fur = "#9DA3B4";
    c.circle(22, 38, 15, fur);
    c.circle(78, 38, 15, fur);
    c.circle(22, 38, 9, "#E9EBF1");
    c.circle(78, 38, 9, "#E9EBF1");
    c.ellipse(50, 56, 30, 29, fur);
    c.eye(39, 51, 4.5);
    c.eye(61, 51, 4.5);
    c.ellipse(50, 62, 7, 9, ink);
    c.ellipse(48, 58, 2, 3, white, 0.5);
    c.smile("M45 75 Q50 78 55 75");
}

// The patch ellipse goes down before the right eye so the eye sits on it, and the tongue is drawn
// before the mouth line so the line crosses its top.
void puppy(AvatarCanvas& c)
{
    const auto fur = "#E3B98A";
    const auto darkFur = "#8A5A36";
    c.ellipse(50, 55, 30, 30, fur);
    c.ellipse(63, 48, 9, 8, "#C98F5E");
    c.ellipse(22, 50, 9, 19, darkFur, 1, 18);
    c.ellipse(78, 50, 9, 19, darkFur, 1, -18);
    c.ellipse(50, 67, 13, 10, skin);
    c.eye(39, 50);
    c.eye(61, 50);
    c.ellipse(50, 61, 5.5, 4, ink);
    c.fill("M47.5 71 Q50 79 52.5 71 Z", pink);
    c.smile("M44 68 Q50 74 56 68");
}

using Face = void (*)(AvatarCanvas&);
// The index is the face number. The first six entries are robots and the rest animals, matching
// avatarFirstAnimal.
const Face faces[] = {robot, domeBot, twinBot, tvBot, astronaut, sproutBot, cat, fox,
                      owl, bear, bunny, panda, penguin, frog, koala, puppy};
}

// face must lie within the sixteen entries of faces; avatarSvg clamps it before calling.
void drawAvatarFace(AvatarCanvas& canvas, int face)
{
    faces[face](canvas);
}
