#pragma once

// One screen of the first run in an offscreen window, over a real app model: the screen is loaded
// from the QML module with the model handed in, inside the same mirroring the shell applies.

#include <QImage>
#include <QQmlEngine>
#include <QSize>
#include <QString>
#include <memory>

class AppModel;
class QQuickItem;
class QQuickWindow;

class FirstRunScene {
public:
    // `screen` is the file under qml/screens ("profiles/ProfilePickerScreen.qml").
    FirstRunScene(AppModel& model, const QString& screen, QSize size = {1280, 800});
    ~FirstRunScene();

    QQuickWindow* window() const { return window_.get(); }
    QQuickItem* screen() const;
    // The visible item of that object name, or null (no test failure).
    QQuickItem* find(const QString& objectName) const;
    // The visible item showing exactly that text, or null.
    QQuickItem* findText(const QString& text) const;
    // The same, failing the test when it is missing.
    QQuickItem* item(const QString& objectName) const;
    QQuickItem* focused() const;
    // Whether the item and every ancestor are visible.
    static bool shown(const QQuickItem* item);
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString& text);
    // Tab until the item of that name has the focus; false after `limit` presses.
    bool tabTo(const QString& objectName, int limit = 60);
    void settle(int ms = 60);
    QImage grab();
    // Writes the window to $TMPDIR/<name>.png when a test wants a look at it.
    void save(const QString& name);

private:
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
};
