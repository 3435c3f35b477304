/*
 * Checks that ScreenAwake asks the desktop's screensaver-inhibit service for one inhibit while
 * active and hands back the cookie it got. SetUp starts a private dbus-daemon, reads the bus
 * address it prints, and opens two named connections to it: one exports FakeScreenSaver under the
 * service name, and the other is given to ScreenAwake. The fake records each request and each
 * released cookie, and the tests poll those lists from the event loop. Tests are skipped when no
 * dbus-daemon can start.
 */
#include "player/screen_awake.h"
#include "support/event_loop.h"
#include "support/test_media.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The desktop's screensaver-inhibit service as a real object on a private bus.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList inhibitors;
    QList<uint> released;
    // Inhibit pre-increments this value, so the first cookie handed out is 42 and the second is
    // 43.
    uint nextCookie = 41;

public slots:
    uint Inhibit(const QString& application, const QString& reason)
    {
        inhibitors.append(application + QLatin1Char('/') + reason);
        return ++nextCookie;
    }
    void UnInhibit(uint cookie) { released.append(cookie); }
};

class ScreenAwakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
        // The address line must be readable before it is parsed, so both the start and the first
        // output are awaited.
        if (!daemon.waitForStarted(5000) || !daemon.waitForReadyRead(5000))
            GTEST_SKIP() << "no dbus-daemon to run a private bus";
        const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
        service = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "screensaver"));
        client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "client"));
        ASSERT_TRUE(service->isConnected() && client->isConnected());
        ASSERT_TRUE(service->registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        ASSERT_TRUE(service->registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &screenSaver,
                                            QDBusConnection::ExportAllSlots));
    }
    void TearDown() override
    {
        // Connections are dropped by name before the daemon is killed, so no connection is left on
        // a bus that no longer exists.
        if (service)
            QDBusConnection::disconnectFromBus("screensaver");
        if (client)
            QDBusConnection::disconnectFromBus("client");
        daemon.kill();
        daemon.waitForFinished();
    }

    QProcess daemon;
    FakeScreenSaver screenSaver;
    std::unique_ptr<QDBusConnection> service, client;
};

TEST_F(ScreenAwakeTest, InhibitsWhileActiveAndReleasesItsCookie)
{
    ScreenAwake awake(*client);
    awake.setActive(true);
    // The repeated call must not send a second Inhibit, which is why exactly one inhibitor is
    // expected.
    awake.setActive(true);
    ASSERT_TRUE(processEventsUntil([&] { return screenSaver.inhibitors.size() == 1; }, playerWaitMs));
    EXPECT_EQ(screenSaver.inhibitors[0], "OLVA/Playing video");
    processEventsUntil([] { return false; }, 100);

    awake.setActive(false);
    // 42 is the first cookie the fake returns, so the release must carry the very cookie that came
    // back from Inhibit.
    ASSERT_TRUE(processEventsUntil([&] { return screenSaver.released == QList<uint>{42}; }, playerWaitMs));

    awake.setActive(true);
    ASSERT_TRUE(processEventsUntil([&] { return screenSaver.inhibitors.size() == 2; }, playerWaitMs));
    processEventsUntil([] { return false; }, 100);
}

TEST_F(ScreenAwakeTest, ACookieThatArrivesLateIsStillReleased)
{
    {
        ScreenAwake awake(*client);
        awake.setActive(true);
        // Both objects ask before any reply arrives, so ScreenAwake has to release each cookie
        // when it turns up later: 42 and 43 here, two releases for two inhibits.
        awake.setActive(false); // before the reply
    }
    {
        ScreenAwake awake(*client);
        awake.setActive(true); // destroyed before the reply
    }
    ASSERT_TRUE(processEventsUntil([&] { return screenSaver.released.size() == 2; }, playerWaitMs));
    EXPECT_EQ(screenSaver.inhibitors.size(), 2);
}

TEST(ScreenAwake, WithoutABusDoesNothing)
{
    // A connection that was never opened: the requested state is still recorded and reported,
    // although nothing reaches a bus.
    ScreenAwake awake(QDBusConnection(QStringLiteral("no such bus")));
    awake.setActive(true);
    EXPECT_TRUE(awake.isActive());
    awake.setActive(false);
    EXPECT_FALSE(awake.isActive());
}

} // namespace

#include "screen_awake_test.moc"
