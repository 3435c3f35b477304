import QtQuick
import Olva

// An icon at a size and colour. Chevrons turn round in right-to-left layout. Decorative: the
// control around it carries the label.
IconPainter {
    property real size: 20

    width: size
    height: size
    color: Theme.text
    rightToLeft: LayoutMirroring.enabled
    Accessible.ignored: true
}
