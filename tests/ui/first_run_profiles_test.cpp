// The profile picker and editor over a real model: keyboard paths, where validation messages
// appear, and that a failed save stores nothing.

#include "first_run_scene.h"

#include "state/app_model/app_env.h"
#include "text/message_table.h"
#include "text/screen_table.h"
#include "ui/kit/input_mode.h"

#include <QQuickItem>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace {

// Each test builds its own env, so profiles saved in one test are not seen by another; the model
// is started and past the disclaimer before any screen is built.
struct ProfilesEnv {
    ProfilesEnv()
    {
        app = std::make_unique<AppModel>(*services);
        runTask(app->start());
        app->acceptDisclaimer();
    }
    // The predicate never holds, so this always runs the event loop for the full 50 before
    // returning; it is a fixed wait.
    void settle() { processEventsUntil([] { return false; }, 50); }

    // Declared before app, so it is destroyed after the model that was built over it.
    TestServices services;
    std::unique_ptr<AppModel> app;
};

// A null item gives an empty string, so a missing item fails the comparison instead of crashing
// the test.
QString text(QQuickItem* item)
{
    return item ? item->property("text").toString() : QString();
}

bool showsText(const FirstRunScene& scene, const QString& wanted)
{
    return scene.findText(wanted) != nullptr;
}

} // namespace

TEST(FirstRunProfiles, WithoutProfilesTheAddTileHasTheFocusAndOpensANewProfile)
{
    ProfilesEnv env;
    FirstRunScene scene(*env.app, u"profiles/ProfilePickerScreen.qml"_s);
    ASSERT_TRUE(scene.focused());
    EXPECT_EQ(scene.focused()->objectName(), u"addProfileTile"_s);
    EXPECT_EQ(text(scene.item(u"pickerFooter"_s)), screenStrings().profilesStayLocal.str());
    scene.key(Qt::Key_Return);
    EXPECT_EQ(env.app->routeText(), u"edit"_s);
    EXPECT_EQ(env.app->property("editingProfileId").toString(), QString());
}

TEST(FirstRunProfiles, ProfilesAreTilesInStoredOrderWithTheirEditButtons)
{
    ProfilesEnv env;
    // Profiles are saved straight through the services; the model's list follows asynchronously,
    // so the wait below must see both before the picker is built from it.
    runTask(env.services->users.saveProfile(std::nullopt, u"Ana"_s, 1));
    runTask(env.services->users.saveProfile(std::nullopt, u"Bo"_s, 157));
    ASSERT_TRUE(processEventsUntil([&] { return env.app->profilesVariant().size() == 2; }));
    FirstRunScene scene(*env.app, u"profiles/ProfilePickerScreen.qml"_s);
    // Tiles follow stored order: Ana was saved first and is tile 0.
    EXPECT_EQ(scene.focused()->objectName(), u"profileTile0"_s);
    EXPECT_EQ(scene.focused()->property("label").toString(), u"Watch as Ana"_s);
    // Right reaches the second profile, Down its Edit button
    scene.key(Qt::Key_Right);
    EXPECT_EQ(scene.focused()->objectName(), u"profileTile1"_s);
    scene.key(Qt::Key_Down);
    EXPECT_EQ(scene.focused()->objectName(), u"profileEdit1"_s);
    scene.key(Qt::Key_Return);
    EXPECT_EQ(env.app->routeText(), u"edit"_s);
    // The editor is opened for the second stored profile, which is the one whose Edit button had
    // focus.
    EXPECT_EQ(env.app->property("editingProfileId").toString(), env.app->profilesVariant()[1].toMap()["id"].toString());
}

TEST(FirstRunProfiles, ABrokenNameShowsItsMessageInTheEditorAndStoresNothing)
{
    struct Case {
        const char* name;
        QString typed;
        QString message;
    };
    // The 31- and 10 000-character cases both expect the length message, and "ANA" against the
    // stored "Ana" expects the in-use message, so the name check ignores letter case.
    const Case cases[] = {
        {"blank", u"   "_s, S().errProfileName.str()},
        {"31 characters", QString(31, u'x'), S().errProfileNameLength.str()},
        {"10 000 characters", QString(10'000, u'y'), S().errProfileNameLength.str()},
        {"a control character", u"An\u0007a"_s, S().errControlCharacters.str()},
        {"another profile's name in other letters", u"ANA"_s, S().errProfileNameInUse.str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh env per case, so the count check below always starts from the single profile
        // saved here.
        ProfilesEnv env;
        runTask(env.services->users.saveProfile(std::nullopt, u"Ana"_s, 1));
        // An empty id opens the editor for a new profile.
        env.app->editProfile(QString());
        FirstRunScene scene(*env.app, u"profiles/ProfileEditorScreen.qml"_s, {800, 560});
        QQuickItem* field = scene.item(u"profileName"_s);
        ASSERT_TRUE(field);
        // The text is set on the field directly, so the control character and the 10 000
        // characters go in exactly as written, without key events.
        field->setProperty("text", c.typed);
        ASSERT_TRUE(scene.tabTo(u"profileSave"_s));
        scene.key(Qt::Key_Return);
        // Saving is asynchronous: the test waits until the model is no longer busy, then settles
        // so the banner is laid out before it is looked for.
        ASSERT_TRUE(processEventsUntil([&] { return !env.app->busy(); }));
        scene.settle();
        EXPECT_EQ(env.app->routeText(), u"edit"_s);
        QQuickItem* banner = scene.find(u"profileError"_s);
        ASSERT_TRUE(banner) << "the message shows in the editor's banner";
        EXPECT_EQ(banner->property("title").toString(), c.message);
        EXPECT_EQ(field->property("text").toString(), c.typed) << "what was typed stays";
        // Still one stored profile: a rejected save adds nothing.
        EXPECT_EQ(env.services->users.profiles().size(), 1u);
    }
}

TEST(FirstRunProfiles, FaceAndColourChosenByKeyboardMakeTheAvatarCode)
{
    ProfilesEnv env;
    env.app->editProfile(QString());
    FirstRunScene scene(*env.app, u"profiles/ProfileEditorScreen.qml"_s, {1280, 900});
    // Turned on after the scene is built, because the FirstRunScene constructor switches keyboard
    // navigation off.
    InputMode::instance()->setKeyboardNavigation(true);
    scene.type(u"Kim"_s);
    // Teal first, then the animals and the fox: the face keeps the chosen colour
    ASSERT_TRUE(scene.tabTo(u"colour1"_s));
    scene.key(Qt::Key_Space);
    ASSERT_TRUE(scene.tabTo(u"animalsChip"_s));
    scene.key(Qt::Key_Space);
    ASSERT_TRUE(scene.tabTo(u"face7"_s));
    scene.key(Qt::Key_Space);
    // The preview already carries the chosen code before saving, and the same 157 must reach
    // storage below.
    EXPECT_EQ(scene.item(u"previewAvatar"_s)->property("code").toInt(), 157);
    ASSERT_TRUE(scene.tabTo(u"profileSave"_s));
    scene.key(Qt::Key_Return);
    // A successful save routes back to the picker, which is the signal that storage has been
    // written.
    ASSERT_TRUE(processEventsUntil([&] { return env.app->routeText() == u"profiles"_s; }));
    const auto profiles = env.services->users.profiles();
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].name, u"Kim"_s);
    EXPECT_EQ(profiles[0].avatar, 157);
}

TEST(FirstRunProfiles, EditingACatOpensOnTheAnimalsAndRobotsKeepThePreview)
{
    ProfilesEnv env;
    const QString id = runTask(env.services->users.saveProfile(std::nullopt, u"Ana"_s, 1)).id; // cat on teal
    ASSERT_TRUE(processEventsUntil([&] { return env.app->profilesVariant().size() == 1; }));
    env.app->editProfile(id);
    FirstRunScene scene(*env.app, u"profiles/ProfileEditorScreen.qml"_s);
    // An existing profile opens with its face group selected and its face (face6) on screen.
    EXPECT_TRUE(scene.item(u"animalsChip"_s)->property("selected").toBool());
    EXPECT_TRUE(scene.find(u"face6"_s));
    scene.item(u"robotsChip"_s)->setProperty("focus", true);
    // The chip is focused and then activated through its invokable method instead of a key press.
    QMetaObject::invokeMethod(scene.item(u"robotsChip"_s), "activate");
    scene.settle();
    EXPECT_TRUE(scene.find(u"face5"_s));
    EXPECT_FALSE(scene.find(u"face6"_s));
    // Switching groups changes the faces offered but not the chosen avatar, so the preview keeps
    // code 1.
    EXPECT_EQ(scene.item(u"previewAvatar"_s)->property("code").toInt(), 1);
    EXPECT_TRUE(scene.find(u"profileDelete"_s));
}

TEST(FirstRunProfiles, LeavingTheEditorWithATypedNameAsksFirst)
{
    ProfilesEnv env;
    env.app->editProfile(QString());
    FirstRunScene scene(*env.app, u"profiles/ProfileEditorScreen.qml"_s);
    // untouched: Cancel leaves at once
    ASSERT_TRUE(scene.tabTo(u"profileCancel"_s));
    scene.key(Qt::Key_Return);
    EXPECT_FALSE(showsText(scene, screenStrings().discardTitle.str()));
    EXPECT_EQ(env.app->routeText(), u"profiles"_s);

    // A second scene is built because the first editor was left when the route changed to
    // profiles.
    env.app->editProfile(QString());
    FirstRunScene typed(*env.app, u"profiles/ProfileEditorScreen.qml"_s);
    typed.item(u"profileName"_s)->setProperty("text", u"Half"_s);
    // Settle after setting the text so the editor has seen the change before Cancel is pressed.
    typed.settle();
    ASSERT_TRUE(typed.tabTo(u"profileCancel"_s));
    typed.key(Qt::Key_Return);
    EXPECT_TRUE(showsText(typed, screenStrings().discardTitle.str()));
    EXPECT_EQ(env.app->routeText(), u"edit"_s);
}
