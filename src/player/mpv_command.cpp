/*
 * Turns a command's name/value pairs into a libmpv node map of strings and queues it
 * asynchronously.
 */
#include "player/mpv_command.h"

#include <mpv/client.h>

int MpvCommand::sendAsync(mpv_handle* mpv, quint64 replyId) const
{
    // libmpv copies the node before this returns, so it may point into our own buffers.
    std::vector<QByteArray> keys, values;
    std::vector<char*> keyPointers;
    std::vector<mpv_node> valueNodes;
    for (const auto& [key, value] : arguments_) {
        keys.push_back(key);
        values.push_back(value);
    }
    // Pointers are taken only in this second loop, after keys and values have stopped growing, so
    // no later push_back can move the buffers they point into.
    for (std::size_t i = 0; i < arguments_.size(); ++i) {
        keyPointers.push_back(keys[i].data());
        mpv_node node {};
        node.format = MPV_FORMAT_STRING;
        node.u.string = values[i].data();
        valueNodes.push_back(node);
    }
    // Keys and values are parallel arrays: entry i pairs keyPointers[i] with valueNodes[i], and
    // entry 0 is always "name" from the constructor.
    mpv_node_list list{int(arguments_.size()), valueNodes.data(), keyPointers.data()};
    mpv_node command {};
    command.format = MPV_FORMAT_NODE_MAP;
    command.u.list = &list;
    return mpv_command_node_async(mpv, replyId, &command);
}
