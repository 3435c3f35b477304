#pragma once

// The programme guide of each playlist's live channels: when it is due, downloading it, storing it
// in one transaction, and recording failures without ever losing the guide already stored.

#include "data/guide/guide_tables.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AppDatabase;
class FileKeyCredentialCipher;
class M3uClient;
class Mutex;
class ProgrammeList;
class XmlTvClient;
class XtreamClient;
struct Credentials;
struct GuideStatus;
struct PlaylistRow;

class GuideRepository {
public:
    GuideRepository(AppDatabase& database, FileKeyCredentialCipher& cipher, XmlTvClient& xmltv, XtreamClient& xtream,
                    M3uClient& m3u);
    ~GuideRepository();

    // Refreshes the guide when it is due, or always when forced; never fails because of the provider.
    QCoro::Task<void> sync(QString playlistId, bool force = false);
    // Resets syncs an earlier process left unfinished (once per process), then syncs every playlist.
    QCoro::Task<void> refreshStale();
    // The stored programmes around now, by guide channel id, each in start order.
    QCoro::Task<ProgrammesByChannel> programmes(QString playlistId);
    QCoro::Task<std::optional<GuideStatus>> status(QString playlistId);

private:
    QCoro::Task<void> syncLocked(QString playlistId, bool force);
    QCoro::Task<void> importGuide(PlaylistRow playlist, qint64 now);
    QCoro::Task<void> fillGuideIds(PlaylistRow playlist, Credentials credentials);
    QCoro::Task<ProgrammeList> m3uGuide(QString playlistId, Credentials credentials, qint64 now);
    void recordFailure(const QString& playlistId, const GuideStatus& before, qint64 now);

    AppDatabase& database_;
    FileKeyCredentialCipher& cipher_;
    XmlTvClient& xmltv_;
    XtreamClient& xtream_;
    M3uClient& m3u_;
    GuideTables tables_;
    // one guide import at a time across all playlists: guides are large
    std::unique_ptr<Mutex> lock_;
    bool interruptedReset_ = false;
};
