/*
 * Runs the GoogleTest suite inside a QGuiApplication, with two QML plugins statically linked in.
 */
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(OlvaPlugin)
Q_IMPORT_QML_PLUGIN(Olva_PlaybackPlugin)

int main(int argc, char** argv)
{
    // Keeps any platform already chosen and otherwise uses offscreen; this must come before
    // QGuiApplication reads it.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("olva-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
