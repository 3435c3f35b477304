// Creating, editing and deleting profiles; a profile's language and poster size.

#include "state/app_model.h"

#include "state/services.h"

#include "data/profiles/user_repository.h"
#include "data/settings/preferences.h"
#include "data/settings/profile_settings.h"
#include "data/storage/key_value_store.h"
#include "text/languages.h"
#include "text/message_table.h"

namespace {
// The key for the poster size stored under keyValues, which posterSize falls back to when the
// profile has none.
const QString posterSizeKey = QStringLiteral("poster_size");
}

void AppModel::editProfile(std::optional<QString> profileId)
{
    set([&](AppState& s) {
        s.error.reset();
        // The id, empty or not, is what runSaveProfile later hands to saveProfile.
        s.editingProfileId = profileId;
        s.route = AppRoute::edit;
    });
}

void AppModel::saveProfile(const QString& name, int avatar)
{
    const QPointer<AppModel> self = this;
    mutate([self, name, avatar]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        auto saving = self->runSaveProfile(name, avatar);
        co_await std::move(saving);
    });
}

QCoro::Task<void> AppModel::runSaveProfile(QString name, int avatar)
{
    const QPointer<AppModel> self = this;
    // editingProfileId is read when this task runs, not when saveProfile was called.
    auto saving = services_.users.saveProfile(state_.editingProfileId, name, avatar);
    co_await std::move(saving);
    if (self)
        showProfiles();
}

void AppModel::deleteProfile()
{
    if (!state_.editingProfileId)
        return;
    const QString id = *state_.editingProfileId;
    const QPointer<AppModel> self = this;
    mutate([self, id]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        auto deleting = self->runDeleteProfile(id);
        co_await std::move(deleting);
    });
}

QCoro::Task<void> AppModel::runDeleteProfile(QString id)
{
    const QPointer<AppModel> self = this;
    auto deleting = services_.users.deleteProfile(id);
    co_await std::move(deleting);
    if (!self)
        co_return;
    // The deletion itself is journalled; these entries are this device's copies of what went
    // with it, so other devices drop theirs when they apply the deletion.
    services_.playbackPreferences.remove(id);
    services_.sortPreferences.remove(id);
    services_.profileSettings.remove(id);
    set([&](AppState& s) {
        s.editingProfileId.reset();
        // nothing may go on reading or writing for a profile that is gone
        if (s.activeProfileId == id)
            s.activeProfileId.reset();
    });
    showProfiles();
}

void AppModel::saveLanguage(std::optional<QString> code)
{
    if (!activeProfile())
        return;
    // An unsupported code is ignored; an empty code passes.
    if (code && !isSupportedLanguage(*code))
        return;
    try {
        services_.profileSettings.saveLanguage(*state_.activeProfileId, code);
    } catch (...) {
        set([](AppState& s) { s.error = S().errSaveLanguage; });
        return;
    }
    set([&](AppState& s) {
        s.profileLanguage = code;
        // Without a profile language, the device language applies.
        s.language = code.value_or(deviceLanguage());
    });
}

void AppModel::savePosterSize(PosterSize size)
{
    const std::optional<QString> profile = activeProfile() ? state_.activeProfileId : std::nullopt;
    set([&](AppState& s) {
        // The writes run inside set, so an error lands in the same state update. The device key is
        // written first, so it stays written even if the profile write then fails.
        try {
            services_.keyValues.set(posterSizeKey, PosterSizeRules::encode(size));
            if (profile)
                services_.profileSettings.savePosterSize(*profile, size);
        } catch (...) {
            s.error = S().errSaveChanges;
        }
    });
}

PosterSize AppModel::posterSize() const
{
    // The profile's own size wins. After it comes the device key, and a missing key reaches
    // PosterSizeRules::parse as an empty string.
    if (activeProfile())
        if (const auto stored = services_.profileSettings.posterSize(*state_.activeProfileId))
            return *stored;
    return PosterSizeRules::parse(services_.keyValues.get(posterSizeKey).value_or(QString()));
}
