/*
 * Connects a PlaybackSession to the scene graph. setSession and sessionGone track the session
 * through a guarded pointer and tell it whether a view is attached. setSession also clears the
 * session's render-context flag, so opened media waits. updatePaintNode runs on the render thread
 * and replaces the VideoNode whenever the session's player changes. It reports back through
 * ViewLink::post, which queues calls to the view's thread only while the view exists. The
 * screen-awake state is recomputed when playing, visibility, the scene or the session changes.
 */
#include "player/video_view.h"

#include "player/playback_session.h"
#include "player/screen_awake.h"
#include "player/subtitle_overlay.h"
#include "core/playback_types.h"
#include "player/video_nodes.h"

#include <QQuickWindow>
#include <QtQml/qqml.h>

VideoView::VideoView(QQuickItem* parent)
    : QQuickItem(parent), link_(std::make_shared<ViewLink>(this)), subtitles_(new SubtitleOverlay(this)),
      screenAwake_(new ScreenAwake(this))
{
    // Without this flag Qt never calls updatePaintNode, so no node is made and the session never
    // learns its render context is ready.
    setFlag(ItemHasContents, true);
}

VideoView::~VideoView()
{
    // Detaching first drops any frame or readiness call the render thread posts after this point.
    link_->detach();
    if (session_)
        session_->setViewAttached(false);
}

PlaybackSession* VideoView::session() const
{
    return session_;
}

void VideoView::setSession(PlaybackSession* session)
{
    if (session == session_)
        return;
    if (session_) {
        session_->disconnect(this);
        session_->setViewAttached(false);
    }
    session_ = session;
    subtitles_->setSession(session);
    if (session) {
        // Readiness starts false, so the session holds media until updatePaintNode has built a
        // node for this view.
        session->setRenderContextReady(false);
        session->setViewAttached(true);
        connect(session, &QObject::destroyed, this, &VideoView::sessionGone);
        connect(session, &PlaybackSession::playingChanged, this, &VideoView::updateScreenAwake);
        applyAspect();
    }
    updateScreenAwake();
    update();
    emit sessionChanged();
}

void VideoView::sessionGone()
{
    // The guarded pointer is already empty; drop the picture and let the display sleep again.
    session_ = nullptr;
    subtitles_->setSession(nullptr);
    updateScreenAwake();
    update();
    emit sessionChanged();
}

void VideoView::setAspect(const QString& aspect)
{
    if (aspect == aspect_)
        return;
    aspect_ = aspect;
    applyAspect();
    emit aspectChanged();
}

void VideoView::applyAspect()
{
    if (session_)
        session_->setAspect(videoAspectFrom(aspect_).value_or(VideoAspect::FIT));
}

bool VideoView::drawsSubtitles() const
{
    return subtitles_->isVisible();
}

void VideoView::setDrawsSubtitles(bool draws)
{
    if (draws == drawsSubtitles())
        return;
    subtitles_->setVisible(draws);
    emit drawsSubtitlesChanged();
}

void VideoView::setRenderContextReady(bool ready)
{
    if (session_)
        session_->setRenderContextReady(ready);
}

QSGNode* VideoView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    // The scene graph's sync step: the render thread runs this while the view's thread waits.
    auto* node = static_cast<VideoNode*>(old);
    const MpvPlayerPtr player = session_ ? session_->player() : nullptr;
    // A node serves one player, so a changed player frees the old node and its render context
    // here, on the render thread.
    if (node && node->player() != player.get()) {
        delete node;
        node = nullptr;
    }
    if (!player || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = VideoNode::create(window(), player, link_);
        if (!node)
            return nullptr;
        // Posted because this runs on the render thread; the view's thread runs it later, or never
        // if the view has detached.
        link_->post([](QQuickItem* view) { static_cast<VideoView*>(view)->setRenderContextReady(true); });
    }
    if (node->sync(boundingRect(), window()->effectiveDevicePixelRatio())) {
        ++framesRendered_;
        // The counter changes while the view's thread is blocked in sync, but the signal is queued
        // to that thread.
        link_->post([](QQuickItem* view) { emit static_cast<VideoView*>(view)->framesRenderedChanged(); });
    }
    return node;
}

void VideoView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    subtitles_->setSize(newGeometry.size());
    update();
}

void VideoView::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        updateScreenAwake();
}

bool VideoView::keepsScreenAwake() const
{
    return screenAwake_->isActive();
}

void VideoView::updateScreenAwake()
{
    screenAwake_->setActive(session_ && session_->playing() && isVisible() && window());
}
