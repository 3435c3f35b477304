#pragma once

// Ownership of one libmpv instance. The session and the video view's renderer both hold it, so the player
// outlives the render context that draws it; the last holder hands the instance to a disposal thread,
// because shutting libmpv down can block while its threads wind up.

#include <memory>

struct mpv_handle;

class MpvPlayer {
public:
    explicit MpvPlayer(mpv_handle* handle) : handle_(handle) {}
    ~MpvPlayer();
    MpvPlayer(const MpvPlayer&) = delete;
    MpvPlayer& operator=(const MpvPlayer&) = delete;

    mpv_handle* handle() const { return handle_; }

private:
    mpv_handle* handle_;
};

using MpvPlayerPtr = std::shared_ptr<MpvPlayer>;

// Blocks until every player handed to the disposal thread has shut down.
void waitForPlayerDisposals();
