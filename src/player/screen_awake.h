#pragma once

// Keeps the display awake while active, through the desktop's screensaver-inhibit service
// (org.freedesktop.ScreenSaver on the session bus). Without a session bus it does nothing.

#include <QDBusConnection>
#include <QObject>
#include <optional>

class ScreenAwake : public QObject {
    Q_OBJECT
public:
    explicit ScreenAwake(QObject* parent = nullptr);
    ScreenAwake(const QDBusConnection& bus, QObject* parent = nullptr);
    ~ScreenAwake() override;

    void setActive(bool active);
    bool isActive() const { return active_; }

private:
    void inhibit();
    void release();

    QDBusConnection bus_;
    bool active_ = false;
    bool requesting_ = false;
    std::optional<uint> cookie_;
};
