#include "ui/qml_engine_setup.h"

#include "ui/bundled_fonts.h"

#include <QQmlEngine>

void configureQmlEngine(QQmlEngine& engine)
{
    loadBundledFonts();
    engine.addImportPath(QStringLiteral("qrc:/"));
}
