import QtQuick
import Olva

// Artwork over its placeholder: `source` may be a "file:" or "http…" URL; anything else, or an
// image that fails to load, shows the placeholder alone. `contain` fits the image inside instead
// of covering the box.
ArtPainter {
    rightToLeft: LayoutMirroring.enabled
    Accessible.ignored: true
}
