// olva-bench cipher [CHARACTERS]: seals and opens a login whose password is a JSON text of about
// CHARACTERS UTF-16 units (default 30 million, the size of a 200 000-entry playlist snapshot), the
// way playlist snapshots are stored; prints the time and peak resident memory of each step.

#include "bench_commands.h"
#include "bench_memory.h"
#include "data/crypto/credential_cipher.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>
#include <qcoro/qcorotask.h>

namespace {

// Snapshot-shaped text: an object of stream ids to addresses with the odd non-ASCII title, so
// that most of it needs escaping inside the login's JSON string.
QString snapshotLikeText(qsizetype characters)
{
    QString text;
    text.reserve(characters + 256);
    text += u"{\"v\":1,\"streams\":{";
    for (int i = 0; text.size() < characters; ++i) {
        if (i > 0)
            text += u',';
        text += QStringLiteral("\"%1\":\"http://provider.example:8080/live/viewer/secret/%1.ts?title=Cha\u00eene "
                               "\u0642\u0646\u0627\u0629 %2\\\\path\\n\"")
                    .arg(i)
                    .arg(i % 7 == 0 ? QStringLiteral("\U0001F3AC") : QString());
    }
    text += u"},\"episodes\":{}}";
    return text;
}

template <class Result>
Result run(QCoro::Task<Result> task)
{
    return QCoro::waitFor(std::move(task));
}

// Runs one step and records its wall time and the peak resident memory above what it started with.
template <class Step>
auto measure(QJsonObject& result, const QString& name, Step step)
{
    BenchMemory::resetPeak();
    const qint64 before = BenchMemory::resident();
    QElapsedTimer timer;
    timer.start();
    auto value = step();
    result.insert(name + "Ms", timer.elapsed());
    result.insert(name + "PeakMb", double((BenchMemory::peakResident() - before) / 1024 / 1024));
    return value;
}

} // namespace

int runCipherBench(const QStringList& args);
const BenchCommand cipherCommand("cipher", "[CHARACTERS]", runCipherBench);

int runCipherBench(const QStringList& args)
{
    const qsizetype characters = args.isEmpty() ? 30'000'000 : args[0].toLongLong();
    if (characters <= 0) {
        std::fprintf(stderr, "usage: olva-bench cipher [CHARACTERS]\n");
        return 2;
    }
    QTemporaryDir dir;
    FileKeyCredentialCipher cipher(dir.filePath(QStringLiteral("device.key")));
    const Credentials login{QString(), snapshotLikeText(characters)};
    QJsonObject result{{"bench", "cipher"}, {"characters", double(login.password.size())}};

    const QString sealedLogin = measure(result, "encrypt", [&] { return run(cipher.encrypt(login)); });
    const Credentials opened = measure(result, "decrypt", [&] { return run(cipher.decrypt(sealedLogin)); });
    const QString sealedText = measure(result, "seal", [&] { return run(cipher.seal(login.password)); });
    const QString openedText = measure(result, "open", [&] { return run(cipher.open(sealedText)); });
    result.insert("sealedMb", double(sealedLogin.size() / 1024 / 1024));
    printResult(result);
    return opened == login && openedText == login.password ? 0 : 1;
}
