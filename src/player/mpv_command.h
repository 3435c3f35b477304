#pragma once

// A libmpv command with named arguments. Named arguments keep their meaning across libmpv versions where
// positional ones shift (from 0.38 "loadfile" takes an index before its options).

#include <QByteArray>
#include <QtGlobal>
#include <utility>
#include <vector>

struct mpv_handle;

class MpvCommand {
public:
    explicit MpvCommand(const char* name) { arg("name", name); }

    // Arguments are text; libmpv parses each as its command documents it.
    MpvCommand& arg(const char* name, QByteArray value)
    {
        arguments_.emplace_back(QByteArray(name), std::move(value));
        return *this;
    }

    // Queues the command; its reply arrives as an event with `replyId`. Returns libmpv's error code when it
    // could not even be queued (below 0), else 0.
    int sendAsync(mpv_handle* mpv, quint64 replyId) const;

private:
    std::vector<std::pair<QByteArray, QByteArray>> arguments_;
};
