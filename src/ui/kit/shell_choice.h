#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class AppModel;
struct ShellInput;

// The shell's screen choice for QML: the model's state read into the shell rules.
class ShellChoice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit ShellChoice(QObject* parent = nullptr) : QObject(parent) {}

    // { screen, key, titleKey, titleText, unavailableKey, unavailableGoesHome, startupPlaylistsStage,
    //   atRoot, bannerShown }; an empty map without a model.
    Q_INVOKABLE static QVariantMap screenFor(AppModel* model);
    Q_INVOKABLE static QString windowTitle(const QString& screenTitle, const QString& appName);
    // Whether the module holds the screen file (a path under qml/screens/, "home/HomeScreen.qml").
    Q_INVOKABLE static bool hasScreen(const QString& path);
};

ShellInput shellInputOf(const AppModel& model);
