#pragma once

// The programmes of one guide, held compactly: a guide keeps up to 100 000 programmes between
// download and storage, so their texts live as UTF-8 in large blocks and channel ids are kept once.

#include <QString>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

struct Programme;

class ProgrammeList {
public:
    explicit ProgrammeList(QString playlistId = {});
    ProgrammeList(ProgrammeList&&) noexcept;
    ProgrammeList& operator=(ProgrammeList&&) noexcept;
    ~ProgrammeList();

    const QString& playlistId() const { return playlistId_; }
    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }

    // Texts are valid UTF-8; title and description are already cut to their limits.
    void add(std::string_view channelId, qint64 startsAt, qint64 endsAt, std::string_view title,
             std::string_view description);
    // Moves the other list's programmes after this list's own.
    void append(ProgrammeList&& other);

    std::string_view channelId(size_t index) const { return channels_[rows_[index].channel]; }
    std::string_view title(size_t index) const;
    std::string_view description(size_t index) const;
    qint64 startsAt(size_t index) const { return rows_[index].startsAt; }
    qint64 endsAt(size_t index) const { return rows_[index].endsAt; }

    Programme at(size_t index) const;
    std::vector<Programme> toVector() const;

private:
    struct Row {
        qint64 startsAt;
        qint64 endsAt;
        const char* text; // title followed by description
        quint32 channel;
        quint16 titleBytes;
        quint16 descriptionBytes;
    };
    char* allocate(size_t bytes);
    std::string_view store(std::string_view text);
    quint32 channelIndex(std::string_view channelId);

    QString playlistId_;
    std::vector<Row> rows_;
    std::vector<std::string_view> channels_;
    std::unordered_map<std::string_view, quint32> channelIndexes_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t blockUsed_ = 0;
    size_t blockSize_ = 0;
};
