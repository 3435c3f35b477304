#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWindow>

class SqliteKeyValueStore;

// Puts the window where it was left (clamped to the screens present now) and remembers where it
// is when OLVA ends. The normal frame is tracked while the window is neither maximised nor full
// screen, so leaving either state returns to it.
class WindowPlacement : public QObject {
    Q_OBJECT
public:
    WindowPlacement(QWindow& window, SqliteKeyValueStore& store, QObject* parent = nullptr);

    // Applies the stored geometry; with none stored the window stays as it opened.
    void restore();
    // Writes the window's geometry to the store.
    void remember();

private:
    void track();
    QPointer<QWindow> window_;
    SqliteKeyValueStore& store_;
    QRect normalFrame_;
};
