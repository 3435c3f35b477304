#pragma once

// The playback screen on show, for the parts of the program outside the window that follow what plays
// (the desktop's media widget and media keys). At most one full-screen player exists at a time; the
// live preview never registers.

#include <QObject>
#include <QPointer>

class PlaybackController;

class NowPlaying : public QObject {
    Q_OBJECT
public:
    static NowPlaying& instance();

    // The screen's controller while its session exists; nullptr otherwise.
    PlaybackController* controller() const;
    void show(PlaybackController* controller);
    // Only the controller on show can end it, so a closing old screen does not hide its successor.
    void end(PlaybackController* controller);

signals:
    void changed();

private:
    QPointer<PlaybackController> controller_;
};
