#pragma once

// Draws a session's current subtitle lines over the video in the view's default style: centred white
// text of size 32 and line height 1.4 on a translucent black box, at the bottom of the view. Lines too
// long for the view wrap.

#include <QPointer>
#include <QQuickPaintedItem>

class PlaybackSession;
class QPainter;

// Paints `text` in the default style at the bottom of an area of `size`.
void paintSubtitles(QPainter* painter, const QSizeF& size, const QString& text);

class SubtitleOverlay : public QQuickPaintedItem {
    Q_OBJECT
public:
    explicit SubtitleOverlay(QQuickItem* parent = nullptr);
    void setSession(PlaybackSession* session);
    void paint(QPainter* painter) override;

private:
    QPointer<PlaybackSession> session_;
};
