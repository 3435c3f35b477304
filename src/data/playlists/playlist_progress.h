#pragma once

// The reports an import sends while it runs, and what a remote playlist record did locally.

#include "core/models.h"

#include <optional>
#include <vector>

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

// What a remote playlist record did to the local one.
enum class RemoteResult { created, unchanged, renamed, connection };
