/*
 * Loads the bundled fonts and lets the engine find QML under the resource root.
 */
#include "qml_engine_setup.h"

#include "bundled_fonts.h"

#include <QQmlEngine>

void configureQmlEngine(QQmlEngine& engine)
{
    loadBundledFonts();
    engine.addImportPath(QStringLiteral("qrc:/"));
}
