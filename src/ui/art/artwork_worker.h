#pragma once

// The artwork loader's worker: lives on its own thread; fetches, stores on disk and decodes.

#include "ui/art/artwork_loader.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <atomic>
#include <deque>
#include <map>

class QNetworkAccessManager;
class QNetworkReply;

class ArtworkWorker : public QObject {
    Q_OBJECT
public:
    ArtworkWorker(QString directory, ArtworkLimits limits);
    ~ArtworkWorker() override;

    std::atomic<qint64> diskBytes{0};
    std::atomic<int> requestsSent{0};

public slots:
    void fetch(quint64 ticket, const QString& url, QSize box);
    void cancel(quint64 ticket);

signals:
    void finished(quint64 ticket, const QImage& image);

private:
    struct Job {
        quint64 ticket;
        QString url;
        QSize box;
    };
    struct Transfer {
        QNetworkReply* reply = nullptr;
        QByteArray body;
        std::vector<Job> jobs;
    };
    void scanDisk();
    QString pathOf(const QString& url) const;
    QByteArray readDisk(const QString& url);
    void storeDisk(const QString& url, const QByteArray& bytes);
    void trimDisk();
    QImage decode(const QByteArray& bytes, QSize box) const;
    bool failedRecently(const QString& url) const;
    void pump();
    void start(const QString& url);
    void complete(const QString& url, bool ok);
    void answer(const Job& job, const QImage& image) { emit finished(job.ticket, image); }

    QString directory_;
    ArtworkLimits limits_;
    QNetworkAccessManager* network_ = nullptr;
    // Newest first: the tiles on screen now matter more than those scrolled past.
    std::deque<Job> queue_;
    QHash<QString, Transfer> transfers_;
    QHash<QString, qint64> failures_;  // url -> when it failed (ms on clock_)
    QElapsedTimer clock_;
    // file name -> (bytes, last use); the disk cache's index.
    std::map<QString, std::pair<qint64, qint64>> disk_;
    qint64 useCounter_ = 0;
    bool scanned_ = false;
};
