import QtQuick
import Olva

// The placeholder artwork drawn from an art seed.
ArtPainter {
    rightToLeft: LayoutMirroring.enabled
    Accessible.ignored: true
}
