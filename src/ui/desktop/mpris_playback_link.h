#pragma once

#include "ui/desktop/mpris_service.h"

#include <QObject>
#include <QPointer>
#include <functional>

class PlaybackController;

// The desktop's media widget and media keys follow the playback screen on show (NowPlaying): its
// session and title, and its own actions, so Next / Previous step channels or episodes as the
// screen's keys do and a speed chosen there is stored like one chosen on the screen.
class MprisPlaybackLink : public QObject {
    Q_OBJECT
public:
    // The actions to build the service with; `raise` and `quit` are the window's.
    static MprisActions actions(std::function<void()> raise, std::function<void()> quit);
    // What the widget shows for the screen's title.
    static MprisTrack trackOf(const PlaybackController& controller);

    explicit MprisPlaybackLink(MprisService& service, QObject* parent = nullptr);

private:
    void follow();
    void refresh();

    MprisService& service_;
    QPointer<PlaybackController> controller_;
    QMetaObject::Connection inputs_;
};
