#pragma once

// What the fuzz targets share: leading bytes of an input choose how the rest is read (which entry
// point, how it is cut into pieces), and a disagreement between two readings ends the run.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // The next control byte, 0 once the input is used up.
    uint8_t byte()
    {
        if (at_ >= size_)
            return 0;
        return data_[at_++];
    }
    // Everything not yet taken.
    QByteArray rest() const
    {
        return QByteArray(reinterpret_cast<const char*>(data_ + at_), qsizetype(size_ - at_));
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Piece lengths for a text of `total` units, decided by `seed` alone so that mutating the text
// keeps its cuts: mostly short pieces (cuts inside lines, tags and escapes), sometimes long ones.
inline std::vector<qsizetype> pieceLengths(uint32_t seed, qsizetype total)
{
    std::vector<qsizetype> lengths;
    uint32_t state = seed * 2654435761u + 1;
    for (qsizetype used = 0; used < total;) {
        state = state * 1664525u + 1013904223u;
        const uint32_t pick = state >> 8;
        qsizetype length = (pick & 3) == 0 ? qsizetype(pick >> 4) % 4096 + 1 : qsizetype(pick >> 4) % 17 + 1;
        length = std::min(length, total - used);
        lengths.push_back(length);
        used += length;
    }
    return lengths;
}

// Text pieces never end between the two halves of a surrogate pair: a decoder hands out whole
// characters.
template <class Feed>
void feedTextInPieces(QStringView text, uint32_t seed, Feed feed)
{
    qsizetype at = 0;
    for (qsizetype length : pieceLengths(seed, text.size())) {
        if (at >= text.size())
            break;
        qsizetype end = std::min(at + length, text.size());
        if (end < text.size() && text[end - 1].isHighSurrogate() && text[end].isLowSurrogate())
            ++end;
        feed(text.sliced(at, end - at));
        at = end;
    }
}

template <class Feed>
void feedBytesInPieces(const QByteArray& bytes, uint32_t seed, Feed feed)
{
    qsizetype at = 0;
    for (qsizetype length : pieceLengths(seed, bytes.size())) {
        feed(QByteArrayView(bytes).sliced(at, length));
        at += length;
    }
}

// A text made `times` times as long: how a small input reaches a parser's entry and size limits.
inline QString repeated(const QString& text, int times)
{
    QString out;
    out.reserve(text.size() * times);
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

[[noreturn]] inline void disagree(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "readings disagree: %s\n%s\n", what, qPrintable(detail.left(2000)));
    std::abort();
}
