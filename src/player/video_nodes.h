#pragma once

// Scene-graph nodes that draw a libmpv player: through OpenGL into a framebuffer texture when the window
// renders with OpenGL, else through libmpv's software renderer into an image. A node owns its render
// context and lives on the render thread, so the context is created and freed there, before the player.

#include "player/mpv_player.h"

#include <QSGNode>
#include <functional>
#include <memory>
#include <mutex>

class QQuickItem;
class QQuickWindow;
class QSGImageNode;
struct mpv_render_context;

// Lets libmpv and the render thread reach the view, for as long as the view exists.
class ViewLink {
public:
    explicit ViewLink(QQuickItem* view) : view_(view) {}
    // Called by the view before it goes away; afterwards nothing more is delivered.
    void detach();
    // Schedules a repaint of the view on its own thread.
    void requestFrame();
    // Runs `call` on the view's thread (queued), if the view still exists.
    void post(std::function<void(QQuickItem*)> call);

private:
    std::mutex mutex_;
    QQuickItem* view_;
};

class VideoNode : public QSGNode {
public:
    // A node drawing `player` in `window`, or none when libmpv could not create a render context.
    static VideoNode* create(QQuickWindow* window, MpvPlayerPtr player, std::shared_ptr<ViewLink> link);
    ~VideoNode() override;

    const MpvPlayer* player() const { return player_.get(); }
    // Brings the picture up to date for `rect` (item coordinates); returns whether a new frame is drawn.
    virtual bool sync(const QRectF& rect, qreal devicePixelRatio) = 0;

protected:
    VideoNode(QQuickWindow* window, MpvPlayerPtr player, std::shared_ptr<ViewLink> link,
              mpv_render_context* context);
    bool frameDue();

    QQuickWindow* window_;
    MpvPlayerPtr player_;
    std::shared_ptr<ViewLink> link_;
    mpv_render_context* context_;
    QSGImageNode* image_;
};
