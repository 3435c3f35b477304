/*
 * Checks that one process owns each data directory and that a later launch on the same directory
 * asks the owner to raise and then exits with 0. The fixture runs every test twice: once with a
 * private session bus, once with an unreachable bus address so claims go through a local socket
 * under a temporary runtime directory. Launch builds each child's environment and starts the probe
 * program, whose stdout lines "primary" and "raised" the tests read; the last test starts the real
 * program and polls for its claim instead.
 */
#include "ui/desktop/single_instance.h"

#include "support/private_session_bus.h"
#include "support/temp_data_dir.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {
// Used for every process wait and poll, and doubled for the real program's exit.
constexpr int waitMs = 15000;

enum class Channel { Bus, Socket };

struct Launch {
    Channel channel;
    QString busAddress;
    QString runtimeDirectory;

    // The bus address goes to the bus case only; the socket case gets a path that does not exist,
    // so no bus is reachable. XDG_RUNTIME_DIR points at the test's temporary directory so socket
    // files stay there.
    QProcessEnvironment environment() const
    {
        auto env = QProcessEnvironment::systemEnvironment();
        // an address nobody listens on: no session bus
        env.insert("DBUS_SESSION_BUS_ADDRESS",
                   channel == Channel::Bus ? busAddress : QStringLiteral("unix:path=/nonexistent/olva-bus"));
        env.insert("XDG_RUNTIME_DIR", runtimeDirectory);
        return env;
    }

    std::unique_ptr<QProcess> start(const QString& program, const QStringList& arguments,
                                     const QProcessEnvironment& extra = {}) const
    {
        auto process = std::make_unique<QProcess>();
        auto env = environment();
        // Entries from extra override the base environment one by one.
        for (const auto& key : extra.keys())
            env.insert(key, extra.value(key));
        process->setProcessEnvironment(env);
        // start returns at once; callers wait through readsLine or waitForFinished.
        process->start(program, arguments);
        return process;
    }

    std::unique_ptr<QProcess> probe(const QString& dataDirectory) const
    {
        // The probe takes the data directory as its only argument.
        return start(QStringLiteral(OLVA_SINGLE_INSTANCE_PROBE), {dataDirectory});
    }
};

// Consumes one line and compares it without its newline; false if no full line arrives in time.
bool readsLine(QProcess& process, const QByteArray& line)
{
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(waitMs))
            return false;
    }
    return process.readLine().trimmed() == line;
}

QString socketPathUnder(const QString& runtimeDirectory, const QString& dataDirectory)
{
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    // The socket path is computed with the child's runtime directory in place, then the previous
    // value is put back.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDirectory));
    const QString path = SingleInstance::localSocketPath(dataDirectory);
    qputenv("XDG_RUNTIME_DIR", previous);
    return path;
}

// Until the process that started first holds the directory.
bool waitUntilClaimed(const Launch& launch, const QString& dataDirectory)
{
    QElapsedTimer clock;
    clock.start();
    std::optional<QDBusConnection> bus;
    if (launch.channel == Channel::Bus)
        bus = QDBusConnection::connectToBus(launch.busAddress, QStringLiteral("olva-test-bus"));
    while (clock.elapsed() < waitMs) {
        // The bus case asks the private bus whether the directory's bus name is registered; the
        // socket case checks for the socket file.
        const bool claimed = bus ? bus->interface()->isServiceRegistered(SingleInstance::busName(dataDirectory)).value()
                                 : QFile::exists(socketPathUnder(launch.runtimeDirectory, dataDirectory));
        if (claimed)
            return true;
        // Polls every 20 ms until waitMs has passed.
        QThread::msleep(20);
    }
    return false;
}

void stop(QProcess& process)
{
    // kill gives the process no chance to clean up, which the crash test relies on.
    process.kill();
    process.waitForFinished(waitMs);
}

class SingleInstanceTest : public ::testing::TestWithParam<Channel> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime_.isValid());
        // The bus address stays empty unless the bus case fills it below.
        launch_ = {GetParam(), {}, runtime_.path()};
        if (GetParam() == Channel::Bus) {
            bus_ = std::make_unique<PrivateSessionBus>();
            // An empty address means dbus-daemon did not start, so the bus case cannot run.
            ASSERT_FALSE(bus_->address().isEmpty()) << "dbus-daemon did not start";
            launch_.busAddress = bus_->address();
        }
    }

    QTemporaryDir runtime_;
    QTemporaryDir data_;
    std::unique_ptr<PrivateSessionBus> bus_;
    Launch launch_;
};
}

TEST_P(SingleInstanceTest, SecondLaunchRaisesTheFirstAndEnds)
{
    auto first = launch_.probe(data_.path());
    ASSERT_TRUE(readsLine(*first, "primary"));

    // the same directory by another spelling is the same directory
    for (const QString& spelling : {data_.path(), data_.path() + "/./"}) {
        auto second = launch_.probe(spelling);
        ASSERT_TRUE(second->waitForFinished(waitMs));
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 0);
        EXPECT_EQ(second->readAllStandardOutput(), "");
        EXPECT_TRUE(readsLine(*first, "raised"));
    }
    EXPECT_EQ(first->state(), QProcess::Running);
    stop(*first);
}

TEST_P(SingleInstanceTest, AnotherDataDirectoryRunsItsOwnInstance)
{
    QTemporaryDir other;
    auto first = launch_.probe(data_.path());
    ASSERT_TRUE(readsLine(*first, "primary"));
    auto second = launch_.probe(other.path());
    // A different directory is not claimed, so the second probe becomes primary too.
    EXPECT_TRUE(readsLine(*second, "primary"));
    stop(*second);
    stop(*first);
}

TEST_P(SingleInstanceTest, ACrashedFirstDoesNotBlockTheNext)
{
    auto crashed = launch_.probe(data_.path());
    ASSERT_TRUE(readsLine(*crashed, "primary"));
    // SIGKILL: nothing is cleaned up, so without a bus the socket file stays behind
    stop(*crashed);
    // Only the socket case leaves a file behind; asserting it proves the next probe takes over a
    // stale socket.
    if (GetParam() == Channel::Socket) {
        ASSERT_TRUE(QFile::exists(socketPathUnder(launch_.runtimeDirectory, data_.path())));
    }
    auto next = launch_.probe(data_.path());
    EXPECT_TRUE(readsLine(*next, "primary"));
    stop(*next);
}

TEST_P(SingleInstanceTest, TheProgramItselfEndsWithZeroWhenAlreadyRunning)
{
    TempDataDir home;
    QProcessEnvironment extra;
    // XDG_DATA_HOME makes the program's data directory home/olva, the directory polled below; the
    // offscreen platform and software backend let it run without a display.
    extra.insert("XDG_DATA_HOME", home.path());
    extra.insert("QT_QPA_PLATFORM", "offscreen");
    extra.insert("QT_QUICK_BACKEND", "software");
    auto first = launch_.start(QStringLiteral(OLVA_PROGRAM), {}, extra);
    ASSERT_TRUE(first->waitForStarted(waitMs));
    ASSERT_TRUE(waitUntilClaimed(launch_, home.path() + "/olva")) << first->readAllStandardError().toStdString();
    auto second = launch_.start(QStringLiteral(OLVA_PROGRAM), {}, extra);
    ASSERT_TRUE(second->waitForFinished(waitMs * 2));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running) << first->readAllStandardError().toStdString();
    stop(*first);
}

// Names each instance by channel, giving DBus and LocalSocket in test names.
INSTANTIATE_TEST_SUITE_P(Channels, SingleInstanceTest, ::testing::Values(Channel::Bus, Channel::Socket),
                         [](const auto& info) { return info.param == Channel::Bus ? "DBus" : "LocalSocket"; });
