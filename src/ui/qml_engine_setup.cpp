/*
 * Prepares a QML engine by loading the bundled fonts, adding the resource root as an import path
 * and registering the QR image provider as "olva-qr".
 */
#include "ui/qml_engine_setup.h"

#include "ui/art/qr_image_provider.h"
#include "ui/bundled_fonts.h"

#include <QQmlEngine>

void configureQmlEngine(QQmlEngine& engine)
{
    loadBundledFonts();
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The engine owns the provider.
    engine.addImageProvider(QStringLiteral("olva-qr"), new QrImageProvider);
}
