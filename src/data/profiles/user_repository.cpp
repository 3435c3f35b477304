/*
 * Keeps viewer profiles as one JSON text in the key-value store, and their progress and favorites
 * in the database. Each public write runs a synchronous ...Locked method under lock_, so changes
 * to the profile list do not interleave. Local saves and deletions, and progress saved or
 * forgotten on this device, are recorded in the journal, while remote profiles and progress are
 * applied without a journal entry. Subscribers learn of changes to the profile list through
 * announce, and database changes go out through the change notifier.
 */
#include "data/profiles/user_repository.h"

#include "core/clock.h"
#include "core/errors.h"
#include "data/profiles/profile_list.h"
#include "data/storage/database.h"
#include "data/storage/key_value_store.h"
#include "data/sync/sync_journal.h"
#include "text/message_table.h"

#include <algorithm>

namespace {
// Returns an iterator into the given vector, or its end when no profile has the id.
auto findProfile(std::vector<Profile>& profiles, const QString& id)
{
    return std::find_if(profiles.begin(), profiles.end(), [&](const Profile& profile) { return profile.id == id; });
}

// A remote name: trimmed, "Profile" when blank, cut to the limit without splitting a character.
QString remoteName(const QString& name)
{
    QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Profile");
    // For example, a 31-character name is cut to 30 characters, or to 29 when the 30th unit begins
    // a surrogate pair.
    if (trimmed.size() > ProfileRules::nameLimit) {
        qsizetype length = ProfileRules::nameLimit;
        if (trimmed[length - 1].isHighSurrogate())
            --length;
        trimmed.truncate(length);
    }
    return trimmed;
}
} // namespace

// journal_ starts at NoJournal's instance, so record never meets a null pointer.
UserRepository::UserRepository(AppDatabase& database, SqliteKeyValueStore& keyValues)
    : database_(database), keyValues_(keyValues), journal_(&NoJournal::instance())
{
}

std::vector<Profile> UserRepository::profiles() const
{
    // Without stored text the list is empty; stored text is decoded leniently.
    const auto text = keyValues_.get(ProfileList::key);
    if (!text)
        return {};
    return ProfileList::decode(*text);
}

UserRepository::Unsubscribe UserRepository::onProfilesChanged(Listener listener)
{
    // Ids are never reused, so an unsubscribe removes only its own entry, even after others are
    // gone.
    const quint64 id = nextListener_++;
    listeners_.push_back({id, std::move(listener)});
    // The returned function captures this, so it must not be called after the repository is
    // destroyed.
    return [this, id] {
        std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
    };
}

void UserRepository::announce()
{
    // a copy: a listener may subscribe or unsubscribe while the others are called
    const auto listeners = listeners_;
    for (const auto& entry : listeners)
        entry.listener();
}

bool UserRepository::exists(const QString& profileId) const
{
    // Reads and decodes the whole stored list on each call.
    const auto list = profiles();
    return std::any_of(list.begin(), list.end(), [&](const Profile& profile) { return profile.id == profileId; });
}

void UserRepository::store(const std::vector<Profile>& profiles)
{
    keyValues_.set(ProfileList::key, ProfileList::encode(profiles));
}

QCoro::Task<Profile> UserRepository::saveProfile(std::optional<QString> id, QString name, int avatar)
{
    // The arguments are copied into the lambda, so they outlive this frame while the lock is
    // awaited.
    auto body = [this, id, name, avatar]() -> QCoro::Task<Profile> { co_return saveProfileLocked(id, name, avatar); };
    auto locked = lock_.withLock(std::move(body));
    co_return co_await std::move(locked);
}

Profile UserRepository::saveProfileLocked(const std::optional<QString>& id, const QString& name, int avatar)
{
    // Validation throws before anything is read or written.
    const QString validName = ProfileRules::name(name);
    ProfileRules::avatar(avatar);
    auto list = profiles();
    const QString folded = validName.toLower();
    // Names are compared in lower case, and the profile being saved is skipped: one profile can be
    // renamed from "kids" to "Kids", but another profile's "Kids" blocks "kids".
    for (const auto& other : list) {
        // With no id, value_or gives an empty string, and decode drops every profile whose id is
        // empty, so no stored profile is skipped.
        if (other.id != id.value_or(QString()) && other.name.toLower() == folded)
            throw ValidationError(S().errProfileNameInUse);
    }
    Profile saved{id.value_or(QString()), validName, avatar};
    // A new profile gets a random id and goes to the end, which keeps the list in creation order.
    if (!id) {
        saved.id = randomId();
        list.push_back(saved);
    } else {
        auto found = findProfile(list, *id);
        // An id that is not in the list throws rather than adding the profile.
        check(found != list.end(), S().errProfileMissing);
        *found = saved;
    }
    // The list is stored, then journaled, then announced, so listeners read the saved list.
    store(list);
    journal_->record(JournalKeys::profile(saved.id), nowMs());
    announce();
    return saved;
}

QCoro::Task<void> UserRepository::deleteProfile(QString id, bool journal)
{
    auto body = [this, id, journal]() -> QCoro::Task<void> {
        deleteProfileLocked(id, journal);
        co_return;
    };
    auto locked = lock_.withLock(std::move(body));
    co_await std::move(locked);
}

void UserRepository::deleteProfileLocked(const QString& id, bool journal)
{
    auto list = profiles();
    // an absent profile leaves the stored list as it is, even one that cannot be read
    const auto found = findProfile(list, id);
    if (found != list.end()) {
        list.erase(found);
        store(list);
    }
    // The journal entry is made even when the profile was not in the list.
    if (journal)
        journal_->record(JournalKeys::profile(id), nowMs());
    // Progress and favorites of the id are deleted in one transaction, whether or not the profile
    // was listed.
    database_.transaction([&] {
        database_.connection().execute("DELETE FROM progress WHERE profileId = ?", id);
        database_.connection().execute("DELETE FROM favorites WHERE profileId = ?", id);
    });
    announce();
    database_.changes().notify({Store::progress, Store::favorites});
}

QCoro::Task<std::vector<PlaybackProgress>> UserRepository::progress()
{
    // Returns every profile's progress, newest first.
    co_return database_.connection().query("SELECT * FROM progress ORDER BY updatedAt DESC", progressRow);
}

QCoro::Task<void> UserRepository::saveProgress(PlaybackProgress progress)
{
    auto body = [this, progress]() -> QCoro::Task<void> {
        saveProgressLocked(progress);
        co_return;
    };
    auto locked = lock_.withLock(std::move(body));
    co_await std::move(locked);
}

void UserRepository::saveProgressLocked(const PlaybackProgress& progress)
{
    // Negative positions or durations throw, while zero is accepted.
    check(progress.positionMs >= 0 && progress.durationMs >= 0, QStringLiteral("Invalid progress"));
    // progress of a deleted profile is dropped
    if (!exists(progress.profileId))
        return;
    database_.putProgress(progress);
    // The journal time is the progress's own updatedAt, not the clock.
    journal_->record(JournalKeys::progress(progress.profileId, progress.playlistId, progress.contentId, progress.kind),
                     progress.updatedAt);
    database_.changes().notify({Store::progress});
}

QCoro::Task<void> UserRepository::forgetProgress(QString profileId, CatalogItem item)
{
    auto body = [this, profileId, item]() -> QCoro::Task<void> {
        forgetProgressLocked(profileId, item);
        co_return;
    };
    auto locked = lock_.withLock(std::move(body));
    co_await std::move(locked);
}

void UserRepository::forgetProgressLocked(const QString& profileId, const CatalogItem& item)
{
    auto stored = database_.progress(profileId, item.playlistId, item.id, item.kind);
    // Nothing is written or journaled when no row exists or its position is already zero.
    if (!stored || stored->positionMs == 0)
        return;
    stored->positionMs = 0;
    // The new time is always at least one past the stored time, so the cleared row wins even when
    // the clock is behind: a stored time of 5000 with the clock at 4000 gives 5001.
    stored->updatedAt = std::max(nowMs(), stored->updatedAt + 1);
    database_.putProgress(*stored);
    journal_->record(JournalKeys::progress(profileId, item.playlistId, item.id, item.kind), stored->updatedAt);
    database_.changes().notify({Store::progress});
}

QCoro::Task<void> UserRepository::applyRemoteProfile(QString id, QString name, int avatar)
{
    auto body = [this, id, name, avatar]() -> QCoro::Task<void> {
        applyRemoteProfileLocked(id, name, avatar);
        co_return;
    };
    auto locked = lock_.withLock(std::move(body));
    co_await std::move(locked);
}

void UserRepository::applyRemoteProfileLocked(const QString& id, const QString& name, int avatar)
{
    // a row without an id could never be read back
    if (id.isEmpty())
        return;
    // other devices' names are taken as they come, within the two limits
    const Profile incoming{id, remoteName(name), ProfileRules::validAvatar(avatar) ? avatar : 0};
    // An incoming avatar that is not valid is stored as 0.
    auto list = profiles();
    auto found = findProfile(list, id);
    // An identical entry leaves the store untouched and announces nothing.
    if (found != list.end() && *found == incoming)
        return;
    // An unknown id is appended even when its name matches another profile's, since saveProfile's
    // case rule does not apply here.
    if (found != list.end())
        *found = incoming;
    else
        list.push_back(incoming);
    store(list);
    announce();
}

QCoro::Task<void> UserRepository::applyRemoteProgress(PlaybackProgress progress)
{
    auto body = [this, progress]() -> QCoro::Task<void> {
        applyRemoteProgressLocked(progress);
        co_return;
    };
    auto locked = lock_.withLock(std::move(body));
    co_await std::move(locked);
}

void UserRepository::applyRemoteProgressLocked(const PlaybackProgress& progress)
{
    // a position this device would refuse from its own player is not taken from another one either
    if (progress.positionMs < 0 || progress.durationMs < 0 || !exists(progress.profileId))
        return;
    const auto stored = database_.progress(progress.profileId, progress.playlistId, progress.contentId, progress.kind);
    // equal times keep the local row
    if (stored && stored->updatedAt >= progress.updatedAt)
        return;
    // Remote progress is not journaled, and there is no announce because the profile list is
    // unchanged.
    database_.putProgress(progress);
    database_.changes().notify({Store::progress});
}
