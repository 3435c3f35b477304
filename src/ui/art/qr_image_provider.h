#pragma once

// Draws QR codes for QML: `image://olva-qr/<percent-encoded text>`. The pairing screen shows its link
// this way, so a phone's camera can open it.

#include <QQuickImageProvider>

class QrImageProvider : public QQuickImageProvider {
public:
    QrImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// The text as a square code: dark modules on white with the standard four-module quiet zone, each
// module a whole number of pixels so a camera sees crisp edges. A null image when the text is too
// long for any code.
QImage drawQrCode(const QByteArray& text, int targetSide);
