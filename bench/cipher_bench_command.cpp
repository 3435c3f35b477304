// olva-bench cipher [CHARACTERS]: seals and opens a login whose password is a JSON text of about
// CHARACTERS UTF-16 units (default 30 million, the size of a 200 000-entry playlist snapshot), the
// way playlist snapshots are stored. The characters are the items; each step also has its time and
// the peak resident memory it added.

#include "bench_commands.h"
#include "bench_memory.h"
#include "data/crypto/credential_cipher.h"

#include "support/event_loop.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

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
    return runTask(std::move(task));
}

// Runs one step and records its wall time and the peak resident memory above what it started with.
template <class Step>
auto measure(BenchExtras& extras, const QString& name, Step step)
{
    BenchMemory::resetPeak();
    const qint64 before = BenchMemory::resident();
    QElapsedTimer timer;
    timer.start();
    auto value = step();
    extras.add(name + QStringLiteral("_ms"), timer.elapsed());
    extras.add(name + QStringLiteral("_peak_mb"), megabytes(BenchMemory::peakResident() - before));
    return value;
}

BenchResult runCipherBench(const QStringList& args)
{
    bool ok = true;
    const qsizetype characters = args.isEmpty() ? 30'000'000 : args[0].toLongLong(&ok);
    if (!ok || characters <= 0 || args.size() > 1)
        throw BenchUsageError();
    QTemporaryDir dir;
    FileKeyCredentialCipher cipher(dir.filePath(QStringLiteral("device.key")));
    const Credentials login{QString(), snapshotLikeText(characters)};

    BenchExtras extras;
    const BenchMeter meter;
    const QString sealedLogin = measure(extras, "encrypt", [&] { return run(cipher.encrypt(login)); });
    const Credentials opened = measure(extras, "decrypt", [&] { return run(cipher.decrypt(sealedLogin)); });
    const QString sealedText = measure(extras, "seal", [&] { return run(cipher.seal(login.password)); });
    const QString openedText = measure(extras, "open", [&] { return run(cipher.open(sealedText)); });
    const BenchFigures figures = meter.stop();
    if (!(opened == login) || openedText != login.password)
        throw BenchFailure(QStringLiteral("an opened login differs from the sealed one"));
    extras.add(QStringLiteral("sealed_mb"), megabytes(sealedLogin.size() * 2));
    return {qint64(login.password.size()) * 2, qint64(login.password.size()), figures, extras};
}

} // namespace

const BenchCommand cipherCommand("cipher", "[CHARACTERS]", runCipherBench);
