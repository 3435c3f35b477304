/*
 * Collects programmes as fixed-size rows whose texts sit in large byte blocks handed out by a bump
 * allocator, with each channel id stored once and referred to by index. add copies a title and
 * description side by side into a block; the accessors slice them back by byte counts, and at or
 * toVector decode them into Programme values. append adopts another list's rows and blocks without
 * copying their texts.
 */
#include "data/guide/xmltv_programmes.h"

#include "data/storage/rows.h"

#include <cstring>

namespace {
constexpr size_t blockBytes = 1 << 20;

void copy(char* to, std::string_view text)
{
    if (!text.empty())
        std::memcpy(to, text.data(), text.size());
}

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
}

ProgrammeList::ProgrammeList(QString playlistId) : playlistId_(std::move(playlistId)) {}
ProgrammeList::ProgrammeList(ProgrammeList&&) noexcept = default;
ProgrammeList& ProgrammeList::operator=(ProgrammeList&&) noexcept = default;
ProgrammeList::~ProgrammeList() = default;

char* ProgrammeList::allocate(size_t bytes)
{
    // A request that does not fit the last block opens a new one of 1 MiB, or of the request's
    // size when larger; the rest of the old block stays unused.
    if (blocks_.empty() || bytes > blockSize_ - blockUsed_) {
        // blocks never move, so the views handed out stay valid
        blockSize_ = std::max(blockBytes, bytes);
        blocks_.push_back(std::make_unique<char[]>(blockSize_));
        blockUsed_ = 0;
    }
    char* at = blocks_.back().get() + blockUsed_;
    blockUsed_ += bytes;
    return at;
}

std::string_view ProgrammeList::store(std::string_view text)
{
    char* at = allocate(text.size());
    copy(at, text);
    return {at, text.size()};
}

quint32 ProgrammeList::channelIndex(std::string_view channelId)
{
    // guides list a channel's programmes one after another
    if (!channels_.empty() && channels_.back() == channelId)
        return quint32(channels_.size() - 1);
    const auto found = channelIndexes_.find(channelId);
    if (found != channelIndexes_.end())
        return found->second;
    const auto stored = store(channelId);
    const auto index = quint32(channels_.size());
    channels_.push_back(stored);
    channelIndexes_.emplace(stored, index);
    return index;
}

void ProgrammeList::add(std::string_view channelId, qint64 startsAt, qint64 endsAt, std::string_view title,
                        std::string_view description)
{
    const quint32 channel = channelIndex(channelId);
    char* text = allocate(title.size() + description.size());
    copy(text, title);
    copy(text + title.size(), description);
    // The byte counts fit 16 bits under the parser's limits: 300 and 4000 UTF-16 units take at
    // most 900 and 12000 UTF-8 bytes.
    rows_.push_back({startsAt, endsAt, text, channel, quint16(title.size()), quint16(description.size())});
}

void ProgrammeList::append(ProgrammeList&& other)
{
    rows_.reserve(rows_.size() + other.rows_.size());
    for (const Row& row : other.rows_) {
        Row moved = row;
        // Channel ids are re-indexed against this list, and each new id is copied into this list's
        // own blocks.
        moved.channel = channelIndex(other.channels_[row.channel]);
        rows_.push_back(moved);
    }
    // the other list's texts stay where they are; its blocks join ours
    const auto current = blocks_.empty() ? blocks_.end() : blocks_.end() - 1;
    blocks_.insert(current, std::make_move_iterator(other.blocks_.begin()),
                   std::make_move_iterator(other.blocks_.end()));
    other.rows_.clear();
    other.blocks_.clear();
    other.channels_.clear();
    other.channelIndexes_.clear();
    other.blockUsed_ = other.blockSize_ = 0;
}

std::string_view ProgrammeList::title(size_t index) const
{
    const Row& row = rows_[index];
    return {row.text, row.titleBytes};
}

std::string_view ProgrammeList::description(size_t index) const
{
    const Row& row = rows_[index];
    return {row.text + row.titleBytes, row.descriptionBytes};
}

Programme ProgrammeList::at(size_t index) const
{
    // The UTF-8 texts are decoded anew on each call.
    return Programme{playlistId_, text(channelId(index)), startsAt(index), endsAt(index), text(title(index)),
                     text(description(index))};
}

std::vector<Programme> ProgrammeList::toVector() const
{
    std::vector<Programme> programmes;
    programmes.reserve(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i)
        programmes.push_back(at(i));
    return programmes;
}
