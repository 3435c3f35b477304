#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// Drives the start-up screen: the stage text, the elapsed line from 3 s and the slow hint from 20 s.
// Ticks once a second while it exists; the count runs from the first showing of any start-up screen.
class StartupClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool playlistsStage READ playlistsStage WRITE setPlaylistsStage NOTIFY changed)
    Q_PROPERTY(QString stageText READ stageText NOTIFY changed)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY changed)
    Q_PROPERTY(bool slow READ slow NOTIFY changed)
public:
    explicit StartupClock(QObject* parent = nullptr);

    bool playlistsStage() const { return playlistsStage_; }
    void setPlaylistsStage(bool value);
    QString stageText() const;
    QString elapsedText() const;
    bool slow() const;

signals:
    void changed();

private:
    qint64 elapsedMs() const;
    bool playlistsStage_ = false;
    qint64 launchedAt_;
    QTimer ticker_;
};
