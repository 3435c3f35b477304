#include "data/crypto/device_key.h"

#include "data/crypto/credential_cipher.h"
#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <openssl/rand.h>
#include <system_error>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

std::optional<QByteArray> readKeyFileOnce(const QString& path, int length)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists())
            return std::nullopt;
        throw std::system_error(EACCES, std::generic_category(), "device key unreadable");
    }
    const QByteArray key = decodeBase64(QString::fromLatin1(file.readAll()).trimmed());
    if (key.size() != length)
        throw StateError("Invalid device key");
    return key;
}

// Where hard links are missing, another process creates the file first and writes it after: a
// key that does not read yet may be one being written. It is read again for a moment before it
// counts as damaged.
std::optional<QByteArray> readKeyFile(const QString& path, int length)
{
    constexpr int attempts = 25;
    for (int attempt = 1;; ++attempt) {
        try {
            return readKeyFileOnce(path, length);
        } catch (const StateError&) {
            if (attempt == attempts)
                throw;
        } catch (const FormatError&) {
            if (attempt == attempts)
                throw;
        }
        QThread::msleep(10);
    }
}

void writeAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const auto written = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail("device key write");
        }
        done += written;
    }
}

// Writes the whole text to the open file and flushes it to disk; on failure the file is closed and
// removed, so a half-written key is never left behind.
void writeFlushedOrRemove(int fd, const QByteArray& file, const QByteArray& text)
{
    try {
        writeAll(fd, text);
        if (::fsync(fd) != 0)
            fail("device key flush");
    } catch (...) {
        ::close(fd);
        ::unlink(file.constData());
        throw;
    }
    ::close(fd);
}

// For file systems without hard links: create the file exclusively and remove it again when
// writing fails, so a half-written key is never left behind.
bool writeExclusive(const QByteArray& target, const QByteArray& text)
{
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        fail("device key create");
    }
    writeFlushedOrRemove(fd, target, text);
    return true;
}

// Writes the text to a private temporary file, flushes it to disk, then links it into place;
// linking never replaces an existing file. Returns false when another writer got there first.
bool publishKeyFile(const QString& path, const QByteArray& text)
{
    QByteArray temporary = QFile::encodeName(path + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(temporary.data()); // owner read and write only
    if (fd < 0)
        fail("device key create");
    writeFlushedOrRemove(fd, temporary, text);
    const QByteArray target = QFile::encodeName(path);
    const int linked = ::link(temporary.constData(), target.constData());
    const int linkError = errno;
    ::unlink(temporary.constData());
    if (linked == 0) {
        const QByteArray directory = QFile::encodeName(QFileInfo(path).absolutePath());
        const int dirFd = ::open(directory.constData(), O_RDONLY | O_DIRECTORY);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
        return true;
    }
    if (linkError == EEXIST)
        return false;
    if (linkError == EPERM || linkError == EOPNOTSUPP || linkError == ENOSYS)
        return writeExclusive(target, text);
    errno = linkError;
    fail("device key publish");
}

} // namespace

QByteArray loadOrCreateDeviceKey(const QString& path, int length)
{
    if (auto existing = readKeyFile(path, length))
        return *existing;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        errno = EACCES;
        fail("device key directory");
    }
    QByteArray key(length, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), length) != 1)
        throw std::runtime_error("no secure random source");
    if (publishKeyFile(path, key.toBase64()))
        return key;
    // another process created the key meanwhile: use theirs
    if (auto existing = readKeyFile(path, length))
        return *existing;
    errno = ENOENT;
    fail("device key vanished");
}
