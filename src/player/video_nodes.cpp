/*
 * Connects libmpv's render API to the Qt Quick scene graph. VideoNode::create makes a render
 * context for the window's graphics API. It returns an OpenGL node that renders into a framebuffer
 * object, or a software node that renders into an image; both show the result through one image
 * node. libmpv's update callback goes through ViewLink, which queues an update on the view's
 * thread while the view is attached; each sync then asks frameDue whether a new frame is ready.
 * Destroying a node frees the render context and tells the view, through the link, that rendering
 * has stopped.
 */
#include "player/video_nodes.h"

#include "player/video_view.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QtGui/qguiapplication_platform.h>
#include <QtQuick/qsgtexture_platform.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

void ViewLink::detach()
{
    // From here on, requestFrame and post drop their calls; the mutex makes this hold against a
    // callback running at the same time on another thread.
    std::lock_guard lock(mutex_);
    view_ = nullptr;
}

void ViewLink::requestFrame()
{
    std::lock_guard lock(mutex_);
    // Queued, because callers run on libmpv's threads or the render thread, while update must run
    // on the item's thread.
    if (view_)
        QMetaObject::invokeMethod(view_, "update", Qt::QueuedConnection);
}

void ViewLink::post(std::function<void(QQuickItem*)> call)
{
    std::lock_guard lock(mutex_);
    if (view_) {
        QQuickItem* view = view_;
        // view_ is also the context object, so Qt drops the queued call if the view is destroyed
        // before it runs.
        QMetaObject::invokeMethod(view_, [view, call] { call(view); }, Qt::QueuedConnection);
    }
}

namespace {

void onUpdate(void* link)
{
    // libmpv calls this, possibly from its own threads, with the ViewLink registered in the
    // VideoNode constructor.
    static_cast<ViewLink*>(link)->requestFrame();
}

void* glProcAddress(void*, const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    // libmpv resolves GL functions through the context current on the calling thread; with no
    // current context it gets null.
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

QSize pixelSize(const QRectF& rect, qreal devicePixelRatio)
{
    // At least 1x1, so a zero-sized item never yields an empty framebuffer or image: 0x0 at ratio
    // 2 gives 1x1, and 100x50 at 1.5 gives 150x75.
    return (rect.size() * devicePixelRatio).toSize().expandedTo(QSize(1, 1));
}

// Draws through OpenGL into a framebuffer object that the scene graph shows as a texture. The drawing
// happens in preprocess, outside the scene graph's render pass.
class OpenGlVideoNode final : public VideoNode {
public:
    using VideoNode::VideoNode;

    bool sync(const QRectF& rect, qreal devicePixelRatio) override
    {
        const QSize size = pixelSize(rect, devicePixelRatio);
        const bool resized = !fbo_ || fbo_->size() != size;
        if (resized) {
            fbo_ = std::make_unique<QOpenGLFramebufferObject>(size);
            // Each resize wraps the new framebuffer's GL texture in a fresh scene graph texture.
            image_->setTexture(QNativeInterface::QSGOpenGLTexture::fromNative(fbo_->texture(), window_, size));
        }
        image_->setRect(rect);
        // A render still pending survives a sync that finds no new frame. A resize always forces a
        // render, because the new framebuffer holds nothing yet.
        renderPending_ = frameDue() || resized || renderPending_;
        if (renderPending_) {
            // The scene graph calls preprocess only on nodes with this flag; the flag stays set,
            // and the early return in preprocess covers idle frames.
            setFlag(UsePreprocess, true);
            markDirty(DirtyMaterial);
        }
        return renderPending_;
    }

    void preprocess() override
    {
        if (!renderPending_)
            return;
        renderPending_ = false;
        // Brackets libmpv's raw OpenGL calls within the scene graph's frame, so Qt's renderer does
        // not rely on GL state libmpv may have changed.
        window_->beginExternalCommands();
        mpv_opengl_fbo target{int(fbo_->handle()), fbo_->width(), fbo_->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(context_, params);
        // Rebinds the default framebuffer before control returns to Qt.
        QOpenGLFramebufferObject::bindDefault();
        window_->endExternalCommands();
    }

    ~OpenGlVideoNode() override
    {
        // The render context goes before the framebuffer it drew into.
        mpv_render_context_free(std::exchange(context_, nullptr));
    }

private:
    std::unique_ptr<QOpenGLFramebufferObject> fbo_;
    bool renderPending_ = false;
};

// Draws with libmpv's software renderer into an image (for windows that do not render with OpenGL, such
// as offscreen test windows).
class SoftwareVideoNode final : public VideoNode {
public:
    using VideoNode::VideoNode;

    bool sync(const QRectF& rect, qreal devicePixelRatio) override
    {
        const QSize size = pixelSize(rect, devicePixelRatio);
        // A new image is allocated only when the pixel size changes; otherwise the same one is
        // drawn into again.
        const bool resized = frame_.size() != size;
        if (resized)
            frame_ = QImage(size, QImage::Format_RGB32);
        image_->setRect(rect);
        if (!frameDue() && !resized)
            return false;
        int dimensions[2] = {size.width(), size.height()};
        // The image's own row length in bytes is the stride libmpv writes each row with.
        size_t stride = size_t(frame_.bytesPerLine());
        // On little-endian machines the bytes B, G, R, 0 read as the 0x00RRGGBB word that RGB32
        // stores, once the top byte is filled in below.
        char format[] = "bgr0";
        mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, dimensions},
                                     {MPV_RENDER_PARAM_SW_FORMAT, format},
                                     {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                     {MPV_RENDER_PARAM_SW_POINTER, frame_.bits()},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(context_, params);
        // libmpv leaves the fourth byte unset; the image format wants it opaque.
        for (int y = 0; y < frame_.height(); ++y) {
            auto* pixel = reinterpret_cast<quint32*>(frame_.scanLine(y));
            for (int x = 0; x < frame_.width(); ++x)
                pixel[x] |= 0xFF000000u;
        }
        // A new texture is uploaded from the image for each frame drawn.
        image_->setTexture(window_->createTextureFromImage(frame_));
        return true;
    }

private:
    QImage frame_;
};

} // namespace

VideoNode* VideoNode::create(QQuickWindow* window, MpvPlayerPtr player, std::shared_ptr<ViewLink> link)
{
    // OpenGL needs both the window's API and a context current on this thread, which glProcAddress
    // depends on; otherwise the software renderer is used.
    const bool openGl = window->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL &&
                        QOpenGLContext::currentContext();
    mpv_opengl_init_params glInit{&glProcAddress, nullptr};
    // The third slot is kept for the optional X11 display, and the fourth always ends the list.
    mpv_render_param glParams[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
                                   {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
                                   {MPV_RENDER_PARAM_INVALID, nullptr},
                                   {MPV_RENDER_PARAM_INVALID, nullptr}};
#if QT_CONFIG(xcb)
    // On X11 libmpv can hand hardware-decoded frames to OpenGL without copying them.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        glParams[2] = {MPV_RENDER_PARAM_X11_DISPLAY, x11->display()};
#endif
    mpv_render_param swParams[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                                   {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context* context = nullptr;
    // When libmpv refuses the context, no node is made and the caller gets null.
    if (mpv_render_context_create(&context, player->handle(), openGl ? glParams : swParams) < 0)
        return nullptr;
    if (openGl)
        return new OpenGlVideoNode(window, std::move(player), std::move(link), context);
    return new SoftwareVideoNode(window, std::move(player), std::move(link), context);
}

VideoNode::VideoNode(QQuickWindow* window, MpvPlayerPtr player, std::shared_ptr<ViewLink> link,
                     mpv_render_context* context)
    : window_(window), player_(std::move(player)), link_(std::move(link)), context_(context),
      image_(window->createImageNode())
{
    // The image node deletes the textures it is given, both the framebuffer wrappers and the
    // uploaded images.
    image_->setOwnsTexture(true);
    image_->setFiltering(QSGTexture::Linear);
    appendChildNode(image_);
    // The link, not the view, is handed to libmpv; the node's share of the link keeps it valid
    // until the destructor frees the context.
    mpv_render_context_set_update_callback(context_, &onUpdate, link_.get());
}

VideoNode::~VideoNode()
{
    // Runs on the render thread: the context goes first, then (with the last holder) the player.
    if (context_)
        mpv_render_context_free(context_);
    // Tells the view, on its own thread, that the render context is gone; after detach nothing is
    // posted.
    link_->post([](QQuickItem* view) { static_cast<VideoView*>(view)->setRenderContextReady(false); });
}

bool VideoNode::frameDue()
{
    // The update call returns a bit set, and only the frame bit decides whether to render.
    return mpv_render_context_update(context_) & MPV_RENDER_UPDATE_FRAME;
}
