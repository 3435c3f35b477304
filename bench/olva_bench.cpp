// olva-bench: throughput and memory benchmarks, one subcommand each.

#include "bench_commands.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {
const BenchCommand* commands = nullptr;
}

BenchCommand::BenchCommand(const char* name, const char* usage, Run run)
    : name_(name), usage_(usage), run_(run), next_(commands)
{
    commands = this;
}

const BenchCommand* BenchCommand::find(const QString& name)
{
    for (const BenchCommand* command = commands; command; command = command->next_)
        if (name == QLatin1String(command->name_))
            return command;
    return nullptr;
}

QString BenchCommand::usage()
{
    QString text = QStringLiteral("usage: olva-bench COMMAND ...\n");
    for (const BenchCommand* command = commands; command; command = command->next_)
        text += QStringLiteral("  olva-bench %1 %2\n").arg(QLatin1String(command->name_), QLatin1String(command->usage_));
    return text;
}

std::optional<QString> readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

void printResult(const QJsonObject& result)
{
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

int main(int argc, char** argv)
{
    // A GUI application on the offscreen platform: the player command draws into an offscreen window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const BenchCommand* command = arguments.isEmpty() ? nullptr : BenchCommand::find(arguments.takeFirst());
    if (!command) {
        std::fprintf(stderr, "%s", qPrintable(BenchCommand::usage()));
        return 2;
    }
    return command->run(arguments);
}
