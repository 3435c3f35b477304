#include "ui/art/qr_image_provider.h"

#include <QUrl>
#include <gtest/gtest.h>
#include <zbar.h>

using namespace zbar;

namespace {

// Reads every code in the picture with a real decoder, as a phone's camera app would.
QStringList decode(const QImage& picture)
{
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    for (int y = 0; y < gray.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(gray.constScanLine(y)), gray.width());
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, unsigned(gray.width()), unsigned(gray.height()));
    zbar_image_set_data(image, pixels.constData(), unsigned(pixels.size()), nullptr);
    zbar_scan_image(scanner, image);
    QStringList found;
    for (const zbar_symbol_t* symbol = zbar_image_first_symbol(image); symbol; symbol = zbar_symbol_next(symbol))
        found << QString::fromUtf8(zbar_symbol_get_data(symbol), int(zbar_symbol_get_data_length(symbol)));
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return found;
}

} // namespace

TEST(QrCode, DecodesBackToTheTextThroughTheImageProvider)
{
    const QString secret(43, QLatin1Char('x'));
    const QStringList texts{
        QStringLiteral("https://pair.example/p#c=ABCD-EFGH&s=") + secret,
        // A long address with a query, a fragment and characters that need percent-encoding in the id.
        QStringLiteral("https://sync.example.org/functions/v1/pair?lang=ar&device=Living%20room#code=Q7XK-2M9P&secret=")
            + QString(120, QLatin1Char('k')),
        QStringLiteral("olva: Wohnzimmer – Fernseher"),
    };
    QrImageProvider provider;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        QSize size;
        const QString id = QString::fromLatin1(QUrl::toPercentEncoding(text));
        const QImage picture = provider.requestImage(id, &size, QSize(300, 300));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(size, picture.size());
        EXPECT_LE(picture.width(), 300);
        EXPECT_EQ(decode(picture), QStringList{text});
    }
}

TEST(QrCode, ModulesAreWholePixelsWithAQuietZone)
{
    const QImage small = drawQrCode("https://pair.example/p#c=ABCD", 0);
    ASSERT_FALSE(small.isNull());
    // 8 pixels a module by default; a code is 21 + 4k modules wide, plus four on each side.
    ASSERT_EQ(small.width() % 8, 0);
    const int modules = small.width() / 8;
    EXPECT_EQ((modules - 8 - 21) % 4, 0);
    for (int i = 0; i < 4 * 8; ++i) {
        EXPECT_EQ(qGray(small.pixel(i, i)), 255) << "quiet zone at " << i;
    }
    EXPECT_EQ(qGray(small.pixel(4 * 8, 4 * 8)), 0) << "a finder pattern starts the code";
    // A side too small for one pixel per module still draws every module.
    EXPECT_EQ(drawQrCode("https://pair.example/p#c=ABCD", 10).width(), modules);
}

TEST(QrCode, TextTooLongForAnyCodeGivesNoPicture)
{
    EXPECT_TRUE(drawQrCode(QByteArray(8000, 'a'), 300).isNull());
}
