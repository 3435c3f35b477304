#pragma once

// The video view of a playback session: draws the player's picture on black, fitted per the aspect, draws
// the current subtitle lines, and keeps the display awake while the session plays. Media opened on the
// session waits until the view has its render context, so the view must be in a shown window (an opacity
// of 0 is fine, an invisible item never gets one).

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <memory>

class PlaybackSession;
class ScreenAwake;
class SubtitleOverlay;
class ViewLink;

// QML creates it as "VideoView" from the module "Olva.Playback".
class VideoView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PlaybackSession* session READ session WRITE setSession NOTIFY sessionChanged)
    // A VideoAspect name: "FIT", "CROP", "STRETCH", "WIDE" or "CLASSIC".
    Q_PROPERTY(QString aspect READ aspect WRITE setAspect NOTIFY aspectChanged)
    // Whether the view draws the subtitle lines itself in its default style.
    Q_PROPERTY(bool drawsSubtitles READ drawsSubtitles WRITE setDrawsSubtitles NOTIFY drawsSubtitlesChanged)
    Q_PROPERTY(int framesRendered READ framesRendered NOTIFY framesRenderedChanged)

public:
    explicit VideoView(QQuickItem* parent = nullptr);
    ~VideoView() override;

    PlaybackSession* session() const;
    void setSession(PlaybackSession* session);
    QString aspect() const { return aspect_; }
    void setAspect(const QString& aspect);
    bool drawsSubtitles() const;
    void setDrawsSubtitles(bool draws);
    int framesRendered() const { return framesRendered_; }
    // Whether the view is keeping the display awake (its session plays and the view is shown).
    bool keepsScreenAwake() const;

    // For the render thread's node, delivered on the view's thread.
    void setRenderContextReady(bool ready);

signals:
    void sessionChanged();
    void aspectChanged();
    void drawsSubtitlesChanged();
    void framesRenderedChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void sessionGone();
    void applyAspect();
    void updateScreenAwake();

    QPointer<PlaybackSession> session_;
    QString aspect_ = QStringLiteral("FIT");
    std::shared_ptr<ViewLink> link_;
    SubtitleOverlay* subtitles_;
    ScreenAwake* screenAwake_;
    int framesRendered_ = 0;
};
