/*
 * Hands each libmpv instance to a private static thread pool for mpv_terminate_destroy, so the
 * destructor returns at once; waitForPlayerDisposals joins every such task.
 */
#include "player/mpv_player.h"

#include <QThreadPool>
#include <mpv/client.h>

namespace {
QThreadPool& disposals()
{
    static QThreadPool pool;
    return pool;
}
} // namespace

MpvPlayer::~MpvPlayer()
{
    mpv_handle* handle = handle_;
    disposals().start([handle] { mpv_terminate_destroy(handle); });
}

void waitForPlayerDisposals()
{
    disposals().waitForDone();
}
