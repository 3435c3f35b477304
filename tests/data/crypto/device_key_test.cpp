// Creating the device key when two processes start at once, and on file systems without hard
// links. The racing processes are this test program again; a file system without hard links is
// played by this program's own link(2), which then answers as such file systems do.

#include "data/crypto/device_key.h"
#include "support/temp_data_dir.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The error link(2) gives while set: "EPERM" (FAT and the like), "EOPNOTSUPP", "ENOSYS".
const char* refusedLinks = "OLVA_TEST_LINK_REFUSED";
const char* childKeyPath = "OLVA_DEVICE_KEY_CHILD_PATH";
const char* childStartAt = "OLVA_DEVICE_KEY_CHILD_AT";
int linkCalls = 0;

int refusal()
{
    const QByteArray name = qgetenv(refusedLinks);
    if (name == "EPERM")
        return EPERM;
    if (name == "EOPNOTSUPP")
        return EOPNOTSUPP;
    if (name == "ENOSYS")
        return ENOSYS;
    return 0;
}

// Sets the refusal for this process and the children it starts, until it ends.
struct RefusedLinks {
    explicit RefusedLinks(const QByteArray& error)
    {
        if (!error.isEmpty())
            qputenv(refusedLinks, error);
    }
    ~RefusedLinks() { qunsetenv(refusedLinks); }
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

QStringList filesIn(const QString& directory)
{
    return QDir(directory).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// This program's link(2).
extern "C" int link(const char* from, const char* to) noexcept
{
    ++linkCalls;
    if (const int error = refusal()) {
        errno = error;
        return -1;
    }
    return ::linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

TEST(DeviceKey, IsCreatedWhereHardLinksAreRefused)
{
    for (const QByteArray& error : {QByteArray("EPERM"), QByteArray("EOPNOTSUPP"), QByteArray("ENOSYS")}) {
        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("device.key"));
        RefusedLinks refused(error);
        linkCalls = 0;
        QByteArray key;
        try {
            key = loadOrCreateDeviceKey(path, 32);
        } catch (const std::exception& e) {
            ADD_FAILURE() << error.constData() << ": " << e.what();
            continue;
        }
        EXPECT_GT(linkCalls, 0) << error.constData() << ": the refusal was met";
        EXPECT_EQ(key.size(), 32) << error.constData();
        EXPECT_EQ(readFile(path), key.toBase64()) << error.constData();
        EXPECT_EQ(modeOf(path), mode_t(0600)) << error.constData();
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("device.key")}) << error.constData() << ": nothing left over";
        EXPECT_EQ(loadOrCreateDeviceKey(path, 32), key) << error.constData();
    }
}

// Without hard links the first process creates the file and writes the key just after; a process
// that finds the file in between must wait for the key, not call it damaged.
TEST(DeviceKey, AKeyFileStillBeingWrittenIsWaitedFor)
{
    TempDataDir dir;
    const QString path = dir.file(QStringLiteral("device.key"));
    QFile created(path);
    ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    const QByteArray key(32, 'k');
    std::thread writer([&] {
        QThread::msleep(20);
        created.write(key.toBase64());
        created.close();
    });
    QByteArray loaded;
    try {
        loaded = loadOrCreateDeviceKey(path, 32);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    writer.join();
    EXPECT_EQ(loaded, key);
}

// The child side: waits for the agreed moment, then loads or creates the key and prints it.
TEST(DeviceKeyChild, LoadsOrCreatesAtTheAgreedMoment)
{
    if (!qEnvironmentVariableIsSet(childKeyPath))
        GTEST_SKIP() << "runs only as a child of DeviceKey.TwoProcessesStartingTogetherShareOneKey";
    const qint64 at = qEnvironmentVariable(childStartAt).toLongLong();
    while (QDateTime::currentMSecsSinceEpoch() < at) {
    }
    const QByteArray key = loadOrCreateDeviceKey(qEnvironmentVariable(childKeyPath), 32);
    ::write(STDOUT_FILENO, "key:", 4);
    const QByteArray text = key.toBase64() + '\n';
    ::write(STDOUT_FILENO, text.constData(), size_t(text.size()));
}

TEST(DeviceKey, TwoProcessesStartingTogetherShareOneKey)
{
    constexpr int rounds = 6;
    for (const QByteArray& error : {QByteArray(), QByteArray("EPERM")}) {
        const std::string mode = error.isEmpty() ? "hard links" : "no hard links";
        RefusedLinks refused(error);
        for (int round = 0; round < rounds; ++round) {
            TempDataDir dir;
            const QString path = dir.file(QStringLiteral("keys/device.key"));
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(childKeyPath), path);
            environment.insert(QString::fromLatin1(childStartAt),
                               QString::number(QDateTime::currentMSecsSinceEpoch() + 400));
            QProcess children[2];
            for (auto& child : children) {
                child.setProcessEnvironment(environment);
                child.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--gtest_filter=DeviceKeyChild.LoadsOrCreatesAtTheAgreedMoment")});
            }
            QList<QByteArray> keys;
            for (auto& child : children) {
                ASSERT_TRUE(child.waitForFinished(30000)) << mode;
                const QByteArray output = child.readAllStandardOutput();
                EXPECT_EQ(child.exitCode(), 0) << mode << " round " << round << ":\n" << output.constData();
                const qsizetype found = output.indexOf("key:");
                keys.append(found < 0 ? QByteArray() : output.mid(found + 4, 44));
            }
            const QByteArray stored = readFile(path);
            EXPECT_EQ(stored.size(), 44) << mode << " round " << round;
            EXPECT_EQ(keys, (QList<QByteArray>{stored, stored})) << mode << " round " << round;
            EXPECT_EQ(filesIn(dir.file(QStringLiteral("keys"))), QStringList{QStringLiteral("device.key")})
                << mode << " round " << round << ": nothing left over";
        }
    }
}
