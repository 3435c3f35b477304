/*
 * Runs the backend's edge functions in a Deno child process for tests. executable() finds the
 * binary under the backend's node_modules. The constructor starts it with the platform URL, keys
 * and service settings in its environment. It then reads stdout until a "listening <port>" line
 * gives the port, and throws with the tail of stderr if that line never appears. The destructor
 * stops the process, asking first and killing only if it does not end.
 */
#include "sync_stack/deno_functions.h"

#include "sync_stack/pg_cluster.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <stdexcept>

// Checks the two platform-specific glibc binaries before the generic .bin link and returns the
// first that exists. An empty string means none was found, and the constructor turns that into an
// exception.
QString DenoFunctions::executable()
{
    const QString modules = PgCluster::backendDirectory() + "/node_modules";
    for (const QString& candidate : {modules + "/@deno/linux-x64-glibc/deno", modules + "/@deno/linux-arm64-glibc/deno",
                                     modules + "/.bin/deno"})
        if (QFile::exists(candidate))
            return candidate;
    return {};
}

DenoFunctions::DenoFunctions(const DenoSettings& settings)
    : process_(std::make_unique<QProcess>())
{
    const QString deno = executable();
    if (deno.isEmpty())
        throw std::runtime_error("Deno is not installed in backend/node_modules (run scripts/install-deps)");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The port is not chosen here: whatever port the script ends up on is read back from its
    // "listening" line below.
    environment.insert("PORT", "0");
    environment.insert("SUPABASE_URL", settings.platformUrl);
    environment.insert("SUPABASE_ANON_KEY", QString::fromUtf8(settings.publishableKey));
    environment.insert("SUPABASE_SERVICE_ROLE_KEY", QString::fromUtf8(settings.secretKey));
    environment.insert("OLVA_PAIR_URL", settings.verificationUrl);
    environment.insert("TMDB_BASE_URL", settings.tmdbBaseUrl);
    environment.insert("TMDB_API_KEY", settings.tmdbKey);
    // The module cache lives in a temporary directory owned by this object, so each instance
    // starts with an empty cache that is removed along with the object.
    environment.insert("DENO_DIR", cache_.path());
    environment.insert("DENO_NO_UPDATE_CHECK", "1");
    environment.insert("NO_COLOR", "1");
    process_->setProcessEnvironment(environment);
    process_->setWorkingDirectory(PgCluster::backendDirectory());
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->start(deno, {"run", "--no-prompt", "--no-config", "--no-npm", "--allow-net=127.0.0.1",
                           "--allow-env", "local/serve_functions.ts"});
    if (!process_->waitForStarted(10000))
        throw std::runtime_error("Deno did not start: " + process_->errorString().toStdString());
    static const QRegularExpression listening(R"(listening (\d+))");
    QByteArray output;
    QDeadlineTimer deadline(60000);
    // Polls in 200 ms steps for up to a minute. Output is accumulated and matched as a whole
    // because the listening line can arrive split across reads. A process that has already exited
    // ends the wait at once instead of burning the full deadline.
    while (!deadline.hasExpired()) {
        process_->waitForReadyRead(200);
        output += process_->readAllStandardOutput();
        if (const auto match = listening.match(QString::fromUtf8(output)); match.hasMatch()) {
            port_ = match.captured(1).toUShort();
            return;
        }
        if (process_->state() == QProcess::NotRunning)
            break;
    }
    // Only the last 2000 bytes of stderr go into the message, which keeps the exception readable
    // when Deno prints a long trace.
    const QByteArray errors = process_->readAllStandardError();
    process_->kill();
    process_->waitForFinished(2000);
    throw std::runtime_error("Deno did not serve the functions: " + errors.right(2000).toStdString());
}

DenoFunctions::~DenoFunctions()
{
    // Asks the process to stop and allows three seconds, then kills it. That way the constructor's
    // temporary cache directory is no longer in use when the members are destroyed.
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(3000)) {
            process_->kill();
            process_->waitForFinished(3000);
        }
    }
}
