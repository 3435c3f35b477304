import QtQuick
import Olva

// An avatar drawing (face 0–15 on background 0–7) covering its box.
AvatarPainter {
    Accessible.role: Accessible.Graphic
    Accessible.name: Avatars.faceName(face)
}
