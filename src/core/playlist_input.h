#pragma once

// What the add and edit forms hand over for a playlist.

#include "core/models.h"

#include <QString>
#include <optional>

// A chosen local M3U file: its name without directories and its whole text.
struct M3uFile {
    QString name;
    QString text;
    // The content never reaches a log.
    QString toString() const { return QStringLiteral("M3uFile([redacted])"); }
    bool operator==(const M3uFile&) const = default;
};

struct PlaylistInput {
    QString name;
    QString url;      // Xtream server address or M3U URL
    QString username; // Xtream only
    QString password; // Xtream only; empty on edit keeps the stored one
    bool allowHttp = false;
    PlaylistType type = PlaylistType::xtream;
    std::optional<M3uFile> file;
    bool operator==(const PlaylistInput&) const = default;
};
