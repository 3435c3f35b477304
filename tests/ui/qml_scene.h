#pragma once

#include <QByteArray>
#include <QImage>
#include <QQmlEngine>
#include <QSize>
#include <QUrl>
#include <memory>

class QQuickItem;
class QQuickWindow;

// Creates the window a QML source describes and shows it, exposed and settled; null (with a test
// failure naming the QML error) when the source does not load.
std::unique_ptr<QQuickWindow> showQmlWindow(QQmlEngine& engine, const QByteArray& source, const QUrl& url);

// A window built from a snippet of QML (with `import Olva`), shown offscreen, for driving controls
// with real key and mouse events. Input-mode watching is on and both flags start cleared.
class QmlScene {
public:
    explicit QmlScene(const QByteArray& body, bool rightToLeft = false, QSize size = {900, 600});
    ~QmlScene();

    QQuickWindow* window() const { return window_.get(); }
    QQuickItem* item(const char* objectName) const;
    // Processes events for a moment so that animations and repaints settle, then grabs the window.
    QImage grab();
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});
    void click(QQuickItem* item);
    void clickAt(QPoint point);
    void settle(int ms = 250);

private:
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
};
