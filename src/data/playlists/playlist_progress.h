#pragma once

// The reports an import sends while it runs, how long an import stays fresh, and what a remote
// playlist record did locally.

#include "core/models.h"

#include <functional>
#include <optional>
#include <vector>

// Catalogs and title details stay fresh this long.
inline constexpr qint64 catalogStaleAfterMs = 86'400'000;

enum class ImportStage { VALIDATING, IMPORTING, COMPLETE, FAILED };

struct PlaylistImportProgress {
    QString name;
    std::optional<QString> playlistId;
    ImportStage stage = ImportStage::VALIDATING;
    std::optional<Library> library;
    std::vector<Library> completed;
    int itemCount = 0;
    std::optional<QString> error;
    std::optional<qint64> retryAt;
    bool cancelled = false;
    bool operator==(const PlaylistImportProgress&) const = default;
};

using ImportProgressCallback = std::function<void(const PlaylistImportProgress&)>;

// What a remote playlist record did to the local one.
enum class RemoteResult { created, unchanged, renamed, connection };
