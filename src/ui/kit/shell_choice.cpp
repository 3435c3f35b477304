/*
 * Gathers the parts of the model's state that the shell rules read into a ShellInput, asks those
 * rules which screen to show, and returns the answer to QML as a map. Missing optional values
 * become empty strings, so the rules only test for emptiness. hasScreen checks a relative path
 * against the screens folder in the resources.
 */
#include "ui/kit/shell_choice.h"

#include "state/app_model.h"
#include "state/shell_rules.h"

#include <QFile>

ShellInput shellInputOf(const AppModel& model)
{
    const AppState& s = model.state();
    ShellInput in;
    in.disclaimerAccepted = model.disclaimerAccepted();
    in.startupLoading = s.startupLoading;
    in.startupError = bool(s.startupError);
    in.activePlaylistApplied = s.activePlaylistApplied;
    in.route = s.route;
    in.activeProfileId = model.activeProfile() ? model.activeProfile()->id : QString();
    in.editingProfileId = s.editingProfileId.value_or(QString());
    in.selectedPlaylistId = s.selectedPlaylistId.value_or(QString());
    if (const auto playlist = model.selectedPlaylist())
        in.selectedPlaylistName = playlist->name;
    // Search follows the open search view's playlist, else the active playlist, else an empty id.
    in.searchPlaylistId = s.searchView ? s.searchView->playlistId : s.activePlaylistId.value_or(QString());
    // The name is taken only for a non-empty id, even if the lookup finds something for an empty
    // one.
    if (const auto playlist = model.playlist(in.searchPlaylistId); playlist && !in.searchPlaylistId.isEmpty())
        in.searchPlaylistName = playlist->name;
    in.selectedItemId = s.selectedItemId.value_or(QString());
    if (s.selectedItem) {
        in.loadedItemId = s.selectedItem->id;
        in.loadedItemTitle = s.selectedItem->title;
        // The metadata title is used only when the metadata belongs to the item now loaded and has
        // a title, so metadata left over from an earlier item is ignored.
        if (s.metadata && s.metadata->itemId == s.selectedItem->id && !s.metadata->metadata.title.isEmpty())
            in.metadataTitle = s.metadata->metadata.title;
    }
    in.selectedMissing = s.selectedMissing;
    if (s.personView) {
        in.personName = s.personView->person.name;
        in.personKey = QString::number(s.personView->person.id);
    }
    if (s.playingItem) {
        in.playingTitle = s.playingItem->title;
        // Joins id, play serial and stream address, so the key changes when the same item starts
        // again under a new serial or with another stream.
        in.playingKey = s.playingItem->id + '/' + QString::number(s.playingSerial) + '/' + s.playingItem->streamUrl;
    }
    in.offlineSeriesKey = s.offlineSeriesKey.value_or(QString());
    return in;
}

QVariantMap ShellChoice::screenFor(AppModel* model)
{
    if (!model)
        return {};
    const ShellInput in = shellInputOf(*model);
    const ShellScreen screen = ShellRules::screenFor(in);
    return {
        {QStringLiteral("screen"), screen.screen},
        {QStringLiteral("key"), screen.key},
        {QStringLiteral("titleKey"), screen.titleKey},
        {QStringLiteral("titleText"), screen.titleText},
        {QStringLiteral("unavailableKey"), screen.unavailableKey},
        {QStringLiteral("unavailableGoesHome"), screen.unavailableGoesHome},
        {QStringLiteral("startupPlaylistsStage"), screen.startupPlaylistsStage},
        {QStringLiteral("atRoot"), ShellRules::backIsAtRoot(in)},
        {QStringLiteral("bannerShown"), ShellRules::bannerShownOn(in.route)},
    };
}

QString ShellChoice::windowTitle(const QString& screenTitle, const QString& appName)
{
    return ShellRules::windowTitle(screenTitle, appName);
}

bool ShellChoice::hasScreen(const QString& path)
{
    // Rejecting ".." keeps the lookup inside the screens folder.
    if (path.isEmpty() || path.contains(QLatin1String("..")))
        return false;
    return QFile::exists(QStringLiteral(":/Olva/qml/screens/") + path);
}
