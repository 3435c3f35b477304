/*
 * Reads an extended M3U playlist from text pushed in pieces, and finish returns the collected
 * entries and the header's guide URLs. push cuts lines at \n or \r, carries an unfinished tail
 * into the next piece, and hands each complete line to line. line routes it to header, extInf, the
 * #EXTGRP handling or stream. An #EXTINF is held in pending_ until the next stream line, which
 * names, groups and classifies one entry. Entries classified only by a video file extension are
 * settled in finish, and finish clears all state so the parser can be reused.
 */
#include "data/m3u/m3u_parser.h"

#include "data/m3u/m3u_attributes.h"
#include "data/m3u/m3u_stream_url.h"

#include <QStringTokenizer>
#include <algorithm>

namespace {

// Longest entry name kept: stream cuts titles, tvg-names, path segments and hosts to this many
// characters.
constexpr qsizetype nameLimit = 300;

bool isTrimmable(QChar c) { return c.isSpace() || c.unicode() == 0xFEFF; }

// White space and byte order marks: a playlist pasted together from several files carries a mark
// at the start of each part.
QStringView trimmedLine(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isTrimmable(text[begin]))
        ++begin;
    while (end > begin && isTrimmable(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// Only a-z move up by 32 to A-Z; every other code unit, including non-ASCII letters, is returned
// unchanged.
char16_t asciiUpper(char16_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// ASCII letters compared without case: the markers and attribute names are ASCII.
bool startsWithNoCase(QStringView text, QLatin1StringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (asciiUpper(text[i].unicode()) != asciiUpper(prefix[i].unicode()))
            return false;
    return true;
}

// Lengths must be equal first, so "logo" does not match a longer name such as "logo-url".
bool nameIs(QStringView name, QLatin1StringView expected)
{
    return name.size() == expected.size() && startsWithNoCase(name, expected);
}

// True for any upper-case ASCII letter or any non-ASCII character, since only those can change
// under toLower; a type such as "movie" then needs no copy.
bool needsLowering(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 127 || (c >= u'A' && c <= u'Z'); });
}

} // namespace

void M3uParser::push(QStringView text)
{
    const qsizetype size = text.size();
    qsizetype pos = 0;
    qsizetype newline = -1, carriageReturn = -1; // next positions, `size` when there is none
    while (pos < size) {
        // Each \n and \r position found is kept until pos passes it, so the piece is searched for
        // each terminator once rather than once per line.
        if (newline < pos) {
            newline = text.indexOf(u'\n', pos);
            if (newline < 0)
                newline = size;
        }
        if (carriageReturn < pos) {
            carriageReturn = text.indexOf(u'\r', pos);
            if (carriageReturn < 0)
                carriageReturn = size;
        }
        // Either terminator ends a line, so \r\n yields an empty line between them, which line
        // drops after trimming.
        const qsizetype end = std::min(newline, carriageReturn);
        const QStringView part = text.sliced(pos, end - pos);
        if (end == size) {
            // The line goes on in the next piece.
            if (!overlong_ && unfinished_.size() + part.size() > lineLimit) {
                overlong_ = true;
                unfinished_ = QString();
            }
            if (!overlong_)
                unfinished_.append(part);
            break;
        }
        // A line completed here is dropped whole if an earlier piece overflowed, or if the tail
        // plus this part exceeds lineLimit.
        if (overlong_ || unfinished_.size() + part.size() > lineLimit) {
            unfinished_ = QString();
            overlong_ = false;
            skipOverlong();
        } else if (unfinished_.isEmpty()) {
            // Only this branch passes a view into the caller's piece; inPiece_ lets extInf keep
            // that view without copying.
            inPiece_ = true;
            line(part);
            inPiece_ = false;
        } else {
            unfinished_.append(part);
            line(unfinished_);
            unfinished_.clear();
        }
        pos = end + 1;
    }
    // The piece may not outlive push, so a pending #EXTINF that still views it is copied here.
    keepPending();
}

M3uList M3uParser::finish()
{
    // A final line without a terminator is still read.
    if (overlong_)
        skipOverlong();
    else if (!unfinished_.isEmpty())
        line(unfinished_);
    unfinished_ = QString();
    overlong_ = false;

    // Deferred entries keep the kind decided while reading if their host got a video-typed entry;
    // the others are reclassified from their name as movie or episode, with bare episode numbers
    // allowed in series groups.
    for (const auto& [index, host] : deferred_) {
        if (videoHosts_.contains(host))
            continue;
        M3uEntry& entry = list_.entries[index];
        const auto decided = classifyM3uVideo(entry.name, isSeriesGroup(entry.group));
        entry.kind = decided.kind;
        entry.series = decided.match ? std::optional<QString>(decided.match->show) : std::nullopt;
        entry.season = decided.match ? decided.match->season : 0;
        entry.episode = decided.match ? decided.match->episode : 0;
    }
    deferred_.clear();
    knownGuideUrls_.clear();
    videoHosts_.clear();
    lastVideoHost_ = QString();
    lastAuthority_ = QString();
    groups_.clear();
    lastGroup_ = Group();
    pending_.reset();
    pendingGroup_.reset();
    // std::exchange hands back the list and leaves an empty one for the next playlist.
    return std::exchange(list_, M3uList());
}

void M3uParser::line(QStringView raw)
{
    const QStringView text = trimmedLine(raw);
    if (text.isEmpty())
        return;
    if (text.front() != u'#') {
        stream(text);
        return;
    }
    // Markers match without case; other lines starting with # are ignored and leave any pending
    // #EXTINF in place.
    if (startsWithNoCase(text, QLatin1StringView("#EXTM3U")))
        header(text);
    else if (startsWithNoCase(text, QLatin1StringView("#EXTINF:")))
        extInf(text.sliced(8));
    else if (startsWithNoCase(text, QLatin1StringView("#EXTGRP:"))) {
        const QStringView group = text.sliced(8).trimmed();
        // An empty #EXTGRP clears the fallback group instead of storing an empty name.
        pendingGroup_ = group.isEmpty() ? std::nullopt : std::optional<QString>(group.toString());
    }
}

void M3uParser::header(QStringView text)
{
    M3uAttributes attributes;
    scanM3uAttributes(text, attributes);
    for (const auto key : {QLatin1StringView("url-tvg"), QLatin1StringView("x-tvg-url"), QLatin1StringView("tvg-url")}) {
        // A later duplicate of an attribute replaces an earlier one.
        const auto found = std::find_if(attributes.rbegin(), attributes.rend(),
                                        [&](const M3uAttribute& a) { return nameIs(a.name, key); });
        if (found == attributes.rend())
            continue;
        for (const auto part : qTokenize(found->value, u',')) {
            // Stops for all keys once guideUrlLimit URLs are kept.
            if (list_.guideUrls.size() >= guideUrlLimit)
                return;
            const QStringView url = part.trimmed();
            if (!m3uStreamHost(url) || knownGuideUrls_.contains(url.toString()))
                continue;
            knownGuideUrls_.insert(url.toString());
            list_.guideUrls.append(url.toString());
        }
    }
}

void M3uParser::extInf(QStringView rest)
{
    Pending pending;
    // An empty Pending still replaces any earlier one, so the next stream line consumes it and
    // then hits the same limit.
    if (list_.entries.size() >= size_t(entryLimit)) {
        // Every later stream line is dropped: what it would carry need not be read.
        pending_ = std::move(pending);
        pendingGroup_.reset();
        return;
    }
    // A view is only valid while the piece lives; keepPending copies it if the stream line comes
    // in a later piece.
    if (inPiece_) {
        pending.text = rest;
    } else {
        pending.owned = rest.toString();
        pending.text = pending.owned;
    }
    const QStringView text = pending.text;
    // Fields are kept as offsets into text rather than views, so they stay correct when
    // keepPending points text at a copy; a null view becomes an empty span at 0.
    const auto span = [&](QStringView part) { return Span{part.isNull() ? 0 : part.data() - text.data(), part.size()}; };
    const M3uExtInf split = splitExtInf(text);
    M3uAttributes attributes;
    scanM3uAttributes(split.attributes, attributes);
    QStringView tvgName, tvgType, type, group, tvgLogo, logo, tvgId;
    // When an attribute repeats, the last value wins because each match overwrites the view.
    for (const auto& [name, value] : attributes) {
        if (nameIs(name, QLatin1StringView("tvg-name")))
            tvgName = value;
        else if (nameIs(name, QLatin1StringView("tvg-type")))
            tvgType = value;
        else if (nameIs(name, QLatin1StringView("type")))
            type = value;
        else if (nameIs(name, QLatin1StringView("group-title")))
            group = value;
        else if (nameIs(name, QLatin1StringView("tvg-logo")))
            tvgLogo = value;
        else if (nameIs(name, QLatin1StringView("logo")))
            logo = value;
        else if (nameIs(name, QLatin1StringView("tvg-id")))
            tvgId = value;
    }
    pending.title = span(split.title);
    pending.tvgName = span(tvgName);
    // tvg-type takes precedence over type, and tvg-logo over logo, whenever it is not empty.
    pending.type = span(tvgType.isEmpty() ? type : tvgType);
    pending.logo = span(tvgLogo.isEmpty() ? logo : tvgLogo);
    pending.group = span(group.trimmed());
    pending.tvgId = span(tvgId.trimmed());
    pending_ = std::move(pending);
    // An #EXTGRP seen before this #EXTINF does not carry over to its entry.
    pendingGroup_.reset();
}

void M3uParser::keepPending()
{
    if (pending_ && pending_->owned.isNull()) {
        pending_->owned = pending_->text.toString();
        pending_->text = pending_->owned;
    }
}

void M3uParser::stream(QStringView url)
{
    // The pending #EXTINF is taken out, so each one serves at most one stream line; a URL without
    // one gets an empty Pending.
    std::optional<Pending> taken = std::exchange(pending_, std::nullopt);
    const Pending pending = taken ? std::move(*taken) : Pending();
    QStringView groupText = pending[pending.group];
    if (groupText.isEmpty() && pendingGroup_)
        groupText = *pendingGroup_;
    // The reference is to lastGroup_ and stays valid only until the next internGroup call.
    const Group& group = internGroup(groupText);
    pendingGroup_.reset();

    const auto host = streamHost(url);
    // Lines without a host and lines past entryLimit add no entry, but the pending #EXTINF and
    // #EXTGRP are already used up.
    if (!host || list_.entries.size() >= size_t(entryLimit))
        return;

    QString name;
    if (const QStringView title = pending[pending.title]; !title.isEmpty())
        name = title.left(nameLimit).toString();
    else if (const QStringView tvgName = pending[pending.tvgName]; !tvgName.isEmpty())
        name = tvgName.left(nameLimit).toString();
    else if (QString segment = m3uLastPathSegment(url); !segment.isEmpty())
        name = segment.left(nameLimit);
    else
        name = host->text().left(nameLimit);

    const QStringView writtenType = pending[pending.type];
    const QString loweredType = needsLowering(writtenType) ? writtenType.toString().toLower() : QString();
    const QStringView type = loweredType.isNull() ? writtenType : QStringView(loweredType);

    const auto decided = classifyM3u(url, type, group.series, name);
    // The index recorded equals the new entry's position because emplace_back comes after it.
    if (decided.deferred)
        deferred_.push_back(Deferred{qsizetype(list_.entries.size()), host->text()});
    else if (isVideoType(type) && !(host->normalized.isNull() && host->raw == lastVideoHost_)) {
        // Entries of one host mostly follow each other: its name is lowered and stored once.
        videoHosts_.insert(host->text());
        // The shortcut holds only for hosts written as-is; a normalized host clears
        // lastVideoHost_, so the next video entry goes through the set insert.
        lastVideoHost_ = host->normalized.isNull() ? host->raw.toString() : QString();
    }

    if (list_.entries.empty())
        list_.entries.reserve(entryLimit); // address space only: pages are touched as entries arrive
    M3uEntry& entry = list_.entries.emplace_back();
    entry.name = std::move(name);
    entry.url = url.toString();
    entry.group = group.name;
    // An empty logo or tvg-id attribute leaves the optional unset.
    if (pending.logo.size > 0)
        entry.logo = pending[pending.logo].toString();
    if (pending.tvgId.size > 0)
        entry.tvgId = pending[pending.tvgId].toString();
    entry.kind = decided.kind;
    if (decided.match) {
        entry.series = decided.match->show;
        entry.season = decided.match->season;
        entry.episode = decided.match->episode;
    }
}

std::optional<M3uHost> M3uParser::streamHost(QStringView url)
{
    // A playlist's stream lines nearly all start with one address and port. A line that starts with
    // the address part of the last one, up to the same end, has its host at the same place.
    const auto endsAuthority = [](QChar c) { return c == u'/' || c == u'?' || c == u'#'; };
    const qsizetype known = lastAuthority_.size();
    if (known > 0 && url.startsWith(lastAuthority_) && (url.size() == known || endsAuthority(url[known]))
        && !url.contains(u'"'))
        return M3uHost{url.sliced(lastHost_.from, lastHost_.size), QString()};
    auto host = m3uStreamHost(url);
    // Cleared first, so a URL without a plain host leaves no cached authority.
    lastAuthority_.clear();
    if (host && host->normalized.isNull()) {
        lastHost_ = Span{host->raw.data() - url.data(), host->raw.size()};
        qsizetype end = lastHost_.from + lastHost_.size; // then an optional port
        while (end < url.size() && !endsAuthority(url[end]))
            ++end;
        lastAuthority_ = url.left(end).toString();
    }
    return host;
}

void M3uParser::skipOverlong()
{
    // Too long to be anything the playlist needs: handled like any other unusable line.
    pending_.reset();
    // Dropping the pending #EXTINF and #EXTGRP keeps them from attaching to the next stream line.
    pendingGroup_.reset();
}

const M3uParser::Group& M3uParser::internGroup(QStringView name)
{
    // Thousands of entries share a few hundred group names: one copy of each, and the series rule
    // runs once per name.
    if (name == lastGroup_.name)
        return lastGroup_;
    auto found = groups_.find(name);
    if (found == groups_.end()) {
        QString owned = name.toString();
        const QStringView key = owned; // stays valid: the text moves into the map with its group
        const bool series = isSeriesGroup(owned);
        found = groups_.emplace(key, Group{std::move(owned), series}).first;
    }
    lastGroup_ = found->second;
    return lastGroup_;
}

M3uList parseM3u(QStringView text)
{
    // The whole text is one piece, so each #EXTINF is read in place without copies, except an
    // unterminated last line.
    M3uParser parser;
    parser.push(text);
    return parser.finish();
}
