#pragma once

// The downloads screens over a real app model whose download queue runs against the fake provider:
// streams are generated files, dripped slowly enough that a transfer can be watched and acted on
// from the screen.

#include "home_scene.h"
#include "state/app_model/app_play_env.h"

#include "data/downloads/download_repository.h"
#include "text/screen_table.h"

#include <QFile>
#include <QRandomGenerator>

namespace downloads_scene {

// A file of random bytes in the environment's directory.
inline QString makeFile(AppEnv& env, const QString& name, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    auto* generator = QRandomGenerator::global();
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(generator->generate() & 0xFF);
    const QString path = env.services.path(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

inline QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where the provider serves a title's stream.
inline QString streamPath(const AppEnv& env, const CatalogItem& item)
{
    const QString kind = item.kind == ContentKind::EPISODE ? QStringLiteral("series") : QStringLiteral("movie");
    return QStringLiteral("/%1/%2/%3/%4.%5")
        .arg(kind, env.provider.username, env.provider.password, item.remoteId, item.extension);
}

// The file, about 200 kB a second, so a transfer lasts a few of the queue's progress reports.
inline void serveSlowly(AppEnv& env, const CatalogItem& item, const QString& file)
{
    env.provider.script(streamPath(env, item), [file](const ServedRequest&) {
        ServerReply reply = ServerReply::file(file, "video/mp4");
        reply.dripBytes = 8192;
        reply.dripIntervalMs = 40;
        return reply;
    });
}

// The row's display (DownloadDisplay) property, as text.
inline QString displayed(QQuickItem* row, const char* property = "label")
{
    if (!row)
        return {};
    auto* display = row->property("display").value<QObject*>();
    return display ? display->property(property).toString() : QString();
}

inline QString text(ScreenScene& screen, const QString& name)
{
    QQuickItem* item = screen.find(name);
    return item ? item->property("text").toString() : QString();
}

inline QString rowName(const QString& id)
{
    return QStringLiteral("downloadRow-") + id;
}

// The row of a download and the control inside it.
inline QQuickItem* rowControl(ScreenScene& screen, const QString& id, const QString& control)
{
    QQuickItem* row = screen.find(rowName(id));
    return row ? ScreenScene::findUnder(row, control) : nullptr;
}

inline std::optional<Download> row(AppEnv& env, const QString& id)
{
    return env.services->downloads.get(id);
}

inline const ScreenStrings& T()
{
    return screenStrings();
}

// Clicks a control that is shown; false when it is missing or hidden.
inline bool clicked(ScreenScene& screen, const QString& name)
{
    QQuickItem* item = screen.find(name);
    if (!item || !item->isVisible())
        return false;
    screen.scene.click(item);
    return true;
}

} // namespace downloads_scene
