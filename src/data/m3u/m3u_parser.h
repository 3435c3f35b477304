#pragma once

// An incremental reader of extended M3U playlists ("#EXTM3U" with "#EXTINF" entries): fed text
// pieces as they download, it yields classified entries and the guide URLs of the header.

#include "data/m3u/m3u_rules.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <unordered_map>
#include <vector>

struct M3uHost;

struct M3uEntry {
    QString name;
    QString url;
    QString group;
    std::optional<QString> logo;
    std::optional<QString> tvgId;
    M3uKind kind = M3uKind::live;
    std::optional<QString> series;
    int season = 0;
    int episode = 0;
    bool operator==(const M3uEntry&) const = default;
};

struct M3uList {
    std::vector<M3uEntry> entries;
    QStringList guideUrls;
};

class M3uParser {
public:
    static constexpr int entryLimit = 200000;
    // A longer line cannot be an entry; it is skipped without being held in memory.
    static constexpr qsizetype lineLimit = 1 << 20;
    // The guide uses the first two; a header may list any number.
    static constexpr qsizetype guideUrlLimit = 4;

    void push(QStringView text);
    M3uList finish();

private:
    struct Span {
        qsizetype from = 0, size = 0;
    };
    // An "#EXTINF" waiting for its stream line. Its text stays in the piece being read when the
    // stream line follows in the same piece, and is copied only when it has to outlive the piece.
    struct Pending {
        QString owned;
        QStringView text;
        Span title, tvgName, type, group, logo, tvgId;
        QStringView operator[](Span span) const { return text.sliced(span.from, span.size); }
    };
    struct Group {
        QString name;
        bool series = false;
    };
    struct Deferred {
        qsizetype index;
        QString host;
    };

    void line(QStringView raw);
    void header(QStringView attributes);
    void extInf(QStringView rest);
    void stream(QStringView url);
    std::optional<M3uHost> streamHost(QStringView url);
    void skipOverlong();
    void keepPending();
    const Group& internGroup(QStringView group);

    QString unfinished_;
    bool overlong_ = false;
    std::optional<Pending> pending_;
    bool inPiece_ = false; // the line being read is a view into the piece being pushed
    std::optional<QString> pendingGroup_;
    M3uList list_;
    QSet<QString> knownGuideUrls_;
    std::vector<Deferred> deferred_;
    QSet<QString> videoHosts_;
    QString lastVideoHost_; // as written in the URL, when it needed no normalisation
    QString lastAuthority_; // the last stream line up to the end of its plain host and port
    Span lastHost_;          // where the host stands in it
    struct ViewHash {
        size_t operator()(QStringView text) const { return qHash(text); }
    };
    std::unordered_map<QStringView, Group, ViewHash> groups_; // keys view the groups' own names
    Group lastGroup_;
};

M3uList parseM3u(QStringView text);
