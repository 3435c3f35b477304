/*
 * Encodes text as a QR code with the qrencode library and paints it into a grayscale image whose
 * modules are whole-pixel squares. The QML image provider decodes the text from the image id and
 * asks for a side matching the larger requested dimension.
 */
#include "ui/art/qr_image_provider.h"

#include <QUrl>
#include <memory>
#include <qrencode.h>

namespace {
constexpr int quietZoneModules = 4;
constexpr int defaultModulePixels = 8;
}

QImage drawQrCode(const QByteArray& text, int targetSide)
{
    // Level M survives a glare or a smudge on the screen without making the code much denser.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char*>(text.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return {};
    // A 25-module code spans 33 modules with the quiet zone. A 300-pixel target then gives 9
    // pixels per module and a 297-pixel side, and no target gives 8 pixels per module.
    const int modules = code->width + 2 * quietZoneModules;
    const int modulePixels = targetSide > 0 ? std::max(1, targetSide / modules) : defaultModulePixels;
    const int side = modules * modulePixels;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int row = 0; row < code->width; ++row) {
        for (int column = 0; column < code->width; ++column) {
            // The low bit of each byte is the module's colour.
            if (!(code->data[row * code->width + column] & 1))
                continue;
            const int x0 = (column + quietZoneModules) * modulePixels;
            const int y0 = (row + quietZoneModules) * modulePixels;
            for (int y = y0; y < y0 + modulePixels; ++y)
                std::fill_n(image.scanLine(y) + x0, modulePixels, uchar(0));
        }
    }
    return image;
}

QrImageProvider::QrImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage QrImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // The id arrives percent-encoded; the decoded string goes on to the encoder as UTF-8 bytes.
    const QByteArray text = QUrl::fromPercentEncoding(id.toUtf8()).toUtf8();
    // An unset requested size is -1 by -1, which drawQrCode treats as having no target.
    const int target = std::max(requestedSize.width(), requestedSize.height());
    QImage image = drawQrCode(text, target);
    if (size)
        *size = image.size();
    return image;
}
