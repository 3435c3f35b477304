#pragma once

// The small preview of a live channel: its own session, started when active with a stream URL and
// restarted when the channel, the URL or the active flag changes; retries a dropped stream a few times
// before it gives up. No controls, no progress.

#include "player/playback_screen_rules.h"
#include "player/playback_session.h"

#include <QElapsedTimer>
#include <QObject>
#include <QQmlParserStatus>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

class LivePreviewController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QVariantMap item READ item WRITE setItem NOTIFY inputsChanged)
    Q_PROPERTY(QString streamUrl READ streamUrl WRITE setStreamUrl NOTIFY inputsChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY inputsChanged)
    Q_PROPERTY(PlaybackSession* session READ session NOTIFY changed)
    // "idle", "loading", "playing" or "failed".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(bool hasPlayed READ hasPlayed NOTIFY changed)
    Q_PROPERTY(int attempt READ attempt NOTIFY changed)

public:
    explicit LivePreviewController(QObject* parent = nullptr);
    ~LivePreviewController() override;

    void setTimings(const PlaybackTimings& timings) { timings_ = timings; }
    void classBegin() override {}
    void componentComplete() override;

    QVariantMap item() const { return item_; }
    void setItem(const QVariantMap& item);
    QString streamUrl() const { return url_; }
    void setStreamUrl(const QString& url);
    bool active() const { return active_; }
    void setActive(bool active);

    PlaybackSession* session() const { return session_.get(); }
    QString state() const { return state_; }
    bool hasPlayed() const { return hasPlayed_; }
    int attempt() const { return budget_.attempt(); }
    quint64 generation() const { return generation_; }

signals:
    void inputsChanged();
    void changed();

private:
    qint64 now() const { return clock_.elapsed(); }
    void restart();
    void stop();
    void update();
    void failure(const QString& message);
    void setState(const QString& state);

    PlaybackTimings timings_;
    QElapsedTimer clock_;
    bool complete_ = false;
    QVariantMap item_;
    QString url_;
    bool active_ = false;
    std::unique_ptr<PlaybackSession> session_;
    quint64 generation_ = 0;
    QString state_ = QStringLiteral("idle");
    bool hasPlayed_ = false;
    qint64 playingSince_ = 0;
    ReconnectBudget budget_{timings_};
    QTimer retryTimer_;
};
