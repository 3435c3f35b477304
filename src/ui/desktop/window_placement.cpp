/*
 * Restores and saves a window's geometry through the key-value store, using placeWindow to fit a
 * stored frame to the screens present now. While the window is in no special state, every move or
 * resize copies its frame into normalFrame_. remember() therefore saves the frame the window
 * returns to, not the maximised or full-screen one.
 */
#include "ui/desktop/window_placement.h"

#include "data/storage/key_value_store.h"
#include "ui/desktop/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
QList<QRect> availableScreens()
{
    // The primary screen goes first because placeWindow centres fallback windows on the first
    // entry.
    QList<QRect> screens;
    if (auto* primary = QGuiApplication::primaryScreen())
        screens.append(primary->availableGeometry());
    for (auto* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            screens.append(screen->availableGeometry());
    }
    return screens;
}
}

WindowPlacement::WindowPlacement(QWindow& window, SqliteKeyValueStore& store, QObject* parent)
    : QObject(parent), window_(&window), store_(store), normalFrame_(window.geometry())
{
    for (auto changed : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(&window, changed, this, &WindowPlacement::track);
}

void WindowPlacement::track()
{
    // Moves made while maximised, full screen or minimised leave the normal frame as it was.
    if (window_ && window_->windowStates() == Qt::WindowNoState)
        normalFrame_ = window_->geometry();
}

void WindowPlacement::restore()
{
    const auto text = store_.get(windowGeometryKey);
    if (!window_ || !text)
        return;
    // The window's own minimum size replaces the default limit, and the default size stays.
    const auto placed = placeWindow(windowGeometryFromText(*text), availableScreens(),
                                    {.minimumSize = window_->minimumSize()});
    // The frame is set before the window is shown maximised or full screen, so leaving either
    // state returns to it.
    window_->setGeometry(placed.frame);
    normalFrame_ = placed.frame;
    if (placed.fullScreen)
        window_->showFullScreen();
    else if (placed.maximized)
        window_->showMaximized();
}

void WindowPlacement::remember()
{
    if (!window_)
        return;
    const auto states = window_->windowStates();
    store_.set(windowGeometryKey, windowGeometryText({normalFrame_, states.testFlag(Qt::WindowMaximized),
                                                      states.testFlag(Qt::WindowFullScreen)}));
}
