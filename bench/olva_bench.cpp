// olva-bench: throughput and memory benchmarks, one subcommand each.

#include "bench_commands.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace {
// Head of a singly linked list of every BenchCommand, filled by their constructors during static
// initialisation before main runs.
const BenchCommand* commands = nullptr;
}

// Each command pushes itself at the head, so list order is the reverse of construction, which
// across files is unspecified; names() sorts for that reason.
BenchCommand::BenchCommand(const char* name, const char* usage, Run run)
    : name_(name), usage_(usage), run_(run), next_(commands)
{
    commands = this;
}

const BenchCommand* BenchCommand::find(const QString& name)
{
    // Linear search returning the first match, so of two commands sharing a name the one
    // constructed last wins.
    for (const BenchCommand* command = commands; command; command = command->next_)
        if (name == QLatin1String(command->name_))
            return command;
    return nullptr;
}

QStringList BenchCommand::names()
{
    QStringList names;
    for (const BenchCommand* command = commands; command; command = command->next_)
        names.append(QLatin1String(command->name_));
    names.sort();
    return names;
}

// Returns 0 after printing the result; 1 after printing the usage line for BenchUsageError or the
// exception's message for anything else.
int BenchCommand::run(const QStringList& arguments) const
{
    const QString job = QLatin1String(name_);
    try {
        BenchReport::printResult(job, run_(arguments));
        return 0;
    } catch (const BenchUsageError&) {
        BenchReport::printFailure(job, QStringLiteral("usage: olva-bench %1 %2").arg(job, QLatin1String(usage_)));
    } catch (...) {
        BenchReport::printFailure(job, viewerMessage(std::current_exception()));
    }
    return 1;
}

QString readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BenchFailure(QStringLiteral("cannot open %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

qint64 fileSize(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw BenchFailure(QStringLiteral("cannot open %1").arg(path));
    return info.size();
}

int main(int argc, char** argv)
{
    // A GUI application on the offscreen platform: the player command draws into an offscreen window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    // With no arguments the program's own name is looked up; an unknown name prints the sorted
    // list of commands.
    const QString name = arguments.isEmpty() ? QStringLiteral("olva-bench") : arguments.takeFirst();
    const BenchCommand* command = BenchCommand::find(name);
    if (!command) {
        BenchReport::printFailure(name, QStringLiteral("unknown command; the commands are %1")
                                            .arg(BenchCommand::names().join(QStringLiteral(", "))));
        return 1;
    }
    return command->run(arguments);
}
