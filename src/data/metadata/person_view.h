#pragma once

// What the application model keeps for an open person page: who, against which playlist, and the
// filmography and matched titles as they load.

#include "data/metadata/filmography.h"
#include "data/metadata/media_metadata.h"

#include <optional>
#include <vector>

struct PersonView {
    MediaCredit person;
    // The playlist whose library the page matches against.
    QString playlistId;
    // None while loading.
    std::optional<Filmography> filmography;
    std::optional<std::vector<FilmographyTitle>> titles;
    bool busy = false;
    std::optional<QString> error;

    // Fields to replace; an absent one keeps its value.
    struct Changes {
        std::optional<std::optional<Filmography>> filmography;
        std::optional<std::optional<std::vector<FilmographyTitle>>> titles;
        std::optional<bool> busy;
        std::optional<std::optional<QString>> error;
        // Empties the error whatever `error` says.
        bool clearError = false;
    };
    PersonView copyWith(Changes changes) const
    {
        PersonView copy = *this;
        if (changes.filmography)
            copy.filmography = std::move(*changes.filmography);
        if (changes.titles)
            copy.titles = std::move(*changes.titles);
        if (changes.busy)
            copy.busy = *changes.busy;
        if (changes.error)
            copy.error = std::move(*changes.error);
        if (changes.clearError)
            copy.error = std::nullopt;
        return copy;
    }
    bool operator==(const PersonView&) const = default;
};
