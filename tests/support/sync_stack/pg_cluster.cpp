/*
 * Creates a throwaway PostgreSQL cluster. initdb fills a temporary directory, pg_ctl starts the
 * server on a free loopback port, and a new database is loaded with the bootstrap script and each
 * migration. Every tool goes through run, which switches to the account nobody when the process is
 * root, so initdb, the server and the final pg_ctl stop all run as one owner. The destructor stops
 * the server at once, and QTemporaryDir then removes the files.
 */
#include "sync_stack/pg_cluster.h"

#include "sync_stack/pg_connection.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <grp.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr auto databaseName = "olva";

// Reads a whole file or throws, so a missing script stops setup instead of running empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// Binds port 0 so the system picks a port, reads its number, and releases it when probe goes out
// of scope; the port is only known to be free at that moment.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("no free port on 127.0.0.1");
    return probe.serverPort();
}

// The account PostgreSQL runs as when we are root.
struct Account {
    bool switchUser = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

// A caller that is not root gets an account with switchUser false, and run then leaves the child
// alone.
Account serverAccount()
{
    if (geteuid() != 0)
        return {};
    const passwd* nobody = getpwnam("nobody");
    if (!nobody)
        throw std::runtime_error("running as root and there is no user nobody to run PostgreSQL as");
    return {true, nobody->pw_uid, nobody->pw_gid};
}
} // namespace

QString PgCluster::binDirectory()
{
    return QStringLiteral("/usr/lib/postgresql/15/bin");
}

QString PgCluster::backendDirectory()
{
    return QStringLiteral(OLVA_BACKEND_DIR);
}

// Order matters: the data directory must exist and belong to the server's account before initdb,
// and the schema can only be applied once the server runs.
PgCluster::PgCluster(PgClusterOptions options)
    : options_(options)
    , root_(geteuid() == 0 ? QStringLiteral("/tmp/olva-sync-stack-XXXXXX") : QDir::tempPath() + "/olva-sync-stack-XXXXXX")
{
    if (!root_.isValid())
        throw std::runtime_error("cannot make a temporary directory for PostgreSQL");
    if (!QFile::exists(binDirectory() + "/initdb"))
        throw std::runtime_error("PostgreSQL 15 is not installed (run scripts/install-deps)");
    dataDir_ = root_.path() + "/data";
    const Account account = serverAccount();
    if (account.switchUser) {
        ::chmod(QFile::encodeName(root_.path()).constData(), 0755);
        QDir().mkpath(dataDir_);
        if (::chown(QFile::encodeName(dataDir_).constData(), account.uid, account.gid) != 0)
            throw std::runtime_error("cannot hand the data directory to nobody");
        ::chmod(QFile::encodeName(dataDir_).constData(), 0700);
    }
    // Trust authentication with the superuser postgres lets loopback connections log in without a
    // password; --no-sync skips flushing the new files to disk.
    run(binDirectory() + "/initdb",
        {"-D", dataDir_, "-U", "postgres", "--auth=trust", "--no-sync", "-E", "UTF8", "--locale=C.UTF-8"}, 60000);
    startServer();
    applySchema();
}

PgCluster::~PgCluster()
{
    // Nothing to stop when startServer never succeeded.
    if (!started_)
        return;
    try {
        // Immediate mode stops without a clean shutdown; the data goes away with the directory
        // anyway.
        run(binDirectory() + "/pg_ctl", {"-D", dataDir_, "-m", "immediate", "-w", "stop"}, 30000);
    } catch (...) {
        // The temporary directory goes either way.
    }
}

void PgCluster::run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    const Account account = serverAccount();
    if (account.switchUser) {
        // Runs in the child before exec: supplementary groups first, then the group, then the
        // user, because setgid no longer works once the user is not root; any failure ends the
        // child before the program starts.
        process.setChildProcessModifier([account] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(account.gid) != 0 || ::setuid(account.uid) != 0)
                ::_exit(126);
        });
    }
    process.setWorkingDirectory(root_.path());
    // Merged channels, so the error thrown below holds both output streams, cut to their last 2000
    // bytes.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A timeout, a crash or a nonzero exit all count as failure; the process is killed and reaped
    // before the error is thrown.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        throw std::runtime_error(QFileInfo(program).fileName().toStdString() + " failed: "
                                 + process.readAll().right(2000).toStdString());
    }
}

void PgCluster::startServer()
{
    // No Unix socket directory, so the server can only be reached over TCP on 127.0.0.1.
    QStringList settings = {"-c listen_addresses=127.0.0.1", "-c unix_socket_directories=''",
                            "-c max_connections=40", "-c shared_buffers=64MB"};
    // Trades crash safety for speed; a lost commit does not matter for a cluster that is deleted
    // afterwards.
    if (!options_.durable)
        settings << "-c fsync=off" << "-c synchronous_commit=off" << "-c full_page_writes=off";
    // Another program may take the port between the probe and the start: try a few.
    for (int attempt = 0;; ++attempt) {
        port_ = freePort();
        try {
            run(binDirectory() + "/pg_ctl",
                {"-D", dataDir_, "-l", dataDir_ + "/server.log", "-w", "-t", "60", "-o",
                 settings.join(' ') + QStringLiteral(" -p %1").arg(port_), "start"},
                90000);
            started_ = true;
            return;
        } catch (const std::runtime_error&) {
            if (attempt == 2)
                throw;
        }
    }
}

QByteArray PgCluster::conninfo(const QByteArray& role) const
{
    return "host=127.0.0.1 port=" + QByteArray::number(port_) + " dbname=" + databaseName + " user=" + role
         + " connect_timeout=10";
}

void PgCluster::applySchema()
{
    {
        // The new database is created through the default postgres database, in a connection that
        // is closed before the scripts run.
        PgConnection admin("host=127.0.0.1 port=" + QByteArray::number(port_) + " dbname=postgres user=postgres");
        admin.exec(QByteArray("create database ") + databaseName);
    }
    PgConnection owner(conninfo("postgres"));
    owner.script(readAll(backendDirectory() + "/local/bootstrap.sql"));
    QDir migrations(backendDirectory() + "/supabase/migrations");
    // Files run in name order, each wrapped in its own transaction.
    for (const QString& name : migrations.entryList({"*.sql"}, QDir::Files, QDir::Name))
        owner.script("begin;\n" + readAll(migrations.filePath(name)) + "\ncommit;");
}
