import QtQuick
import Olva

// A profile's avatar: a square of `size` with rounded corners, drawn from the avatar code.
AvatarPainter {
    property int code: 0
    property real size: 34

    width: size
    height: size
    face: Avatars.faceOf(code)
    color: Avatars.colorOf(code)
    Accessible.ignored: true
}
