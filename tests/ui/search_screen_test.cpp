/*
 * Tests the search screen end to end through a FindScene over a fake provider and metadata
 * service. Queries are typed with real key events; answered() waits until the model reports
 * current results for exactly that query with no people search pending, and the checks then
 * compare the model's search page map with the tiles built for it. Tile labels are checked against
 * each hit's title and reason fields, focus is checked across opening a title or person and coming
 * back, and the hint, no-results and error panes must each show alone. The last test rewrites the
 * provider's movie list to get a very long title and a right-to-left cast name and checks the
 * layout at several sizes in English and Arabic.
 */
#include "find_scene.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// Waits until the screen shows the answers to the query in its field.
bool answered(FindScene& scene, AppModel& app, const QString& query)
{
    // All three conditions are needed: results for an earlier query can still be current, and the
    // people search can finish after the titles do.
    return scene.waitFor([&] {
        const QVariantMap page = app.searchPageVariant();
        return page.value(u"resultsCurrent"_s).toBool() && page.value(u"query"_s).toString() == query
            && !page.value(u"peopleBusy"_s).toBool();
    }, 8000);
}

void retype(FindScene& scene, const QString& text)
{
    // Select-all followed by Backspace empties the field wherever the caret was; this needs the
    // focus in the field.
    QTest::keyClick(scene.window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(scene.window(), Qt::Key_Backspace);
    scene.type(text);
}

// What a hit's tile is named after: its title and, for a reason hit, why it matched.
QString expectedLabel(const QVariantMap& hit)
{
    const QString entry = u"\u2068"_s + hit.value(u"reasonEntry"_s).toString() + u"\u2069"_s;
    const QString field = hit.value(u"reasonField"_s).toString();
    const QString title = hit.value(u"title"_s).toString();
    if (field == u"genre"_s)
        return title + u", Genre: "_s + entry;
    if (field == u"cast"_s)
        return title + u", With "_s + entry;
    if (field == u"director"_s)
        return title + u", Directed by "_s + entry;
    return title;
}

QQuickItem* editor(FindScene& scene)
{
    // Null when the focus is not in a text input, which the tests read as editing having stopped.
    QQuickItem* focused = scene.window()->activeFocusItem();
    return focused && focused->inherits("QQuickTextInput") ? focused : nullptr;
}

} // namespace

TEST(SearchScreen, EachReasonKindIsCaptionedAndTheChosenTitleOpensAndComesBackFocused)
{
    FindEnv env;
    AppModel& app = env.model();
    FindScene scene(app, "search-reasons");
    app.showSearch();
    ASSERT_TRUE(scene.waitFor([&] { return scene.shows(u"searchField"_s) && editor(scene); }));

    // a genre, and the people of the provider's cast and director fields
    const QStringList queries{u"thriller"_s, u"byrne"_s, u"reyes"_s, u"okafor"_s, u"lind"_s, u"haddad"_s,
                              u"blake"_s, u"ivanov"_s, u"mori"_s, u"ferri"_s};
    // Collects each reason field met; by the end it must hold exactly genre, cast and director.
    QSet<QString> kindsSeen;
    QString directorTile;
    QString directorId;
    for (const QString& query : queries) {
        SCOPED_TRACE(query.toStdString());
        retype(scene, query);
        ASSERT_TRUE(answered(scene, app, query));
        scene.settle(60);
        EXPECT_EQ(editor(scene)->property("text").toString(), query);
        for (const auto& [rail, prefix] : {std::pair{u"movies"_s, u"searchMovie-"_s}, std::pair{u"series"_s, u"searchSeries-"_s}}) {
            const QVariantList hits = app.searchPageVariant().value(rail).toList();
            for (int i = 0; i < hits.size(); ++i) {
                const QVariantMap hit = hits[i].toMap();
                QQuickItem* tile = scene.item(prefix + QString::number(i));
                if (!tile)
                    continue;  // beyond what the rail has built
                EXPECT_EQ(tile->property("label").toString(), expectedLabel(hit));
                const QString field = hit.value(u"reasonField"_s).toString();
                if (!field.isEmpty())
                    kindsSeen.insert(field);
                // Only the first director hit in the movies rail is kept, because the return focus
                // is later checked among tiles named with the movie prefix.
                if (field == u"director"_s && directorTile.isEmpty() && rail == u"movies"_s) {
                    directorTile = tile->objectName();
                    directorId = hit.value(u"id"_s).toString();
                }
            }
        }
        // Queries go on until a director tile turns up; the loop then opens it once and breaks, so
        // every reason kind must have been seen by that query.
        if (directorTile.isEmpty())
            continue;
        // open the title found through its director, then come back to it
        const QString query_ = query;
        scene.item(directorTile)->forceActiveFocus(Qt::TabFocusReason);
        scene.key(Qt::Key_Return);
        ASSERT_TRUE(scene.waitFor([&] { return app.routeText() == u"detail"_s; }));
        EXPECT_EQ(app.selectedItemVariant().value(u"id"_s).toString(), directorId);
        scene.key(Qt::Key_Escape);
        ASSERT_TRUE(scene.waitFor([&] { return app.routeText() == u"search"_s; }));
        // On failure, the message names whatever is focused among the search items.
        ASSERT_TRUE(scene.waitFor([&] { return scene.focusedName(u"searchMovie-"_s) == directorTile; }))
            << scene.focusedName(u"search"_s).toStdString();
        EXPECT_EQ(app.searchQuery(), query_);
        // typing goes on in the field from wherever the focus is
        scene.type(u"x"_s);
        ASSERT_TRUE(editor(scene));
        EXPECT_EQ(editor(scene)->property("text").toString(), query_ + u"x"_s);
        break;
    }
    EXPECT_EQ(kindsSeen, (QSet<QString>{u"genre"_s, u"cast"_s, u"director"_s}));
    EXPECT_FALSE(directorTile.isEmpty());
}

TEST(SearchScreen, PeopleResultsOpenThePersonAndBackFocusesTheirCard)
{
    FindEnv env;
    AppModel& app = env.model();
    FindScene scene(app, "search-people");
    app.showSearch();
    ASSERT_TRUE(scene.waitFor([&] { return editor(scene) != nullptr; }));
    scene.type(u"person"_s);
    ASSERT_TRUE(answered(scene, app, u"person"_s));
    // The people rail builds its cards after the answers arrive, so the second card is waited for
    // separately.
    ASSERT_TRUE(scene.waitFor([&] { return scene.item(u"searchPerson-1"_s) != nullptr; }));
    EXPECT_TRUE(scene.shows(u"searchPeopleSection"_s));
    const QVariantList people = app.searchPageVariant().value(u"people"_s).toList();
    ASSERT_GE(people.size(), 2);
    const QVariantMap second = people[1].toMap();
    const QString knownFor = second.value(u"knownFor"_s).toStringList().value(0);
    // The label is the name, then the department and the first known-for title inside isolate
    // marks.
    EXPECT_EQ(scene.item(u"searchPerson-1"_s)->property("label").toString(),
              second.value(u"name"_s).toString() + u", Acting · \u2068"_s + knownFor + u"\u2069"_s);

    scene.click(scene.item(u"searchPerson-1"_s));
    ASSERT_TRUE(scene.waitFor([&] { return app.routeText() == u"person"_s; }));
    ASSERT_TRUE(scene.waitFor([&] { return scene.shows(u"personTitles"_s); }, 8000));
    EXPECT_EQ(scene.item(u"personName"_s)->property("text").toString(), second.value(u"name"_s).toString());

    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(scene.waitFor([&] { return app.routeText() == u"search"_s; }));
    // Going back must put the focus on the same card that was clicked.
    ASSERT_TRUE(scene.waitFor([&] { return scene.focusedName(u"searchPerson-"_s) == u"searchPerson-1"_s; }));
}

TEST(SearchScreen, TheHintNoResultsAndPeopleFailureEachShowAlone)
{
    struct Case {
        const char* name;
        QString query;
        bool peopleFail;
        QString shown;
    };
    // In each case exactly one of these four items is shown: the case's own.
    const QStringList states{u"searchHint"_s, u"searchNoResults"_s, u"searchPeopleError"_s, u"searchMovies"_s};
    const Case cases[] = {
        {"nothing typed", u""_s, false, u"searchHint"_s},
        {"all spaces", u"   "_s, false, u"searchHint"_s},
        {"nothing matches", u"zzqx"_s, false, u"searchNoResults"_s},
        // a failed people search is not "nothing matches"
        {"people fail", u"zzqx"_s, true, u"searchPeopleError"_s},
        {"titles found", u"river"_s, false, u"searchMovies"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FindEnv env;
        AppModel& app = env.model();
        FindScene scene(app, "search-states");
        if (c.peopleFail)
            env.metadataService.misbehave(u"/v1/people"_s, FakeMetadataService::Misbehaviour::serverError, 1);
        app.showSearch();
        ASSERT_TRUE(scene.waitFor([&] { return editor(scene) != nullptr; }));
        scene.type(c.query);
        // Empty and all-space queries give no answers to wait for.
        if (!c.query.trimmed().isEmpty()) {
            ASSERT_TRUE(answered(scene, app, c.query));
        }
        scene.settle(60);
        for (const QString& state : states)
            EXPECT_EQ(scene.shows(state), state == c.shown) << state.toStdString();
        if (c.peopleFail) {
            // Retry runs the people search again (the provider gate may still hold the service
            // back after the failure, so it may fail again)
            bool rerun = false;
            // peopleBusy may be true only briefly, so any change that shows it sets the flag and
            // it never goes back to false.
            const auto watching = QObject::connect(&app, &AppModel::changed, [&] {
                rerun = rerun || app.searchPageVariant().value(u"peopleBusy"_s).toBool();
            });
            scene.click(scene.item(u"searchPeopleRetry"_s));
            EXPECT_TRUE(scene.waitFor([&] { return rerun; }));
            // The lambda captures locals of this loop body, so it is disconnected before they go
            // out of scope.
            QObject::disconnect(watching);
        }
    }
}

TEST(SearchScreen, NoKeystrokeOrCaretIsLostWhileAnswersArrive)
{
    FindEnv env;
    AppModel& app = env.model();
    FindScene scene(app, "search-typing");
    app.showSearch();
    ASSERT_TRUE(scene.waitFor([&] { return editor(scene) != nullptr; }));
    // typed in one go, faster than any answer
    scene.type(u"harbor"_s);
    // The query follows the keystrokes at once, before any answer arrives.
    EXPECT_EQ(app.searchQuery(), u"harbor"_s);
    ASSERT_TRUE(answered(scene, app, u"harbor"_s));
    // the caret moved back into the word; answers to each new query leave it where it is
    QTest::keyClick(scene.window(), Qt::Key_Left);
    QTest::keyClick(scene.window(), Qt::Key_Left);
    scene.type(u"xy"_s);
    ASSERT_TRUE(answered(scene, app, u"harbxyor"_s));
    scene.settle(60);
    ASSERT_TRUE(editor(scene));
    EXPECT_EQ(editor(scene)->property("text").toString(), u"harbxyor"_s);
    EXPECT_EQ(editor(scene)->property("cursorPosition").toInt(), 6);
    // Escape with text leaves editing first; with the field empty it leaves the screen
    scene.key(Qt::Key_Escape);
    EXPECT_EQ(app.routeText(), u"search"_s);
    EXPECT_FALSE(editor(scene));
}

TEST(SearchScreen, EscapeInTheEmptyFieldLeavesTheScreen)
{
    FindEnv env;
    AppModel& app = env.model();
    FindScene scene(app, "search-escape");
    app.showSearch();
    ASSERT_TRUE(scene.waitFor([&] { return editor(scene) != nullptr; }));
    // With the field empty, one Escape goes straight back to home.
    scene.key(Qt::Key_Escape);
    EXPECT_EQ(app.routeText(), u"home"_s);
}

namespace {

// Replaces the value of the n-th occurrence of a string field in a provider's JSON list.
void replaceField(QByteArray& json, const QByteArray& field, int n, const QString& value)
{
    // Searches for "field":" so that only string values match; each pass starts one past the
    // previous hit, so n = 0 is the first occurrence and n = 1 the second.
    const QByteArray key = "\"" + field + "\":\"";
    qsizetype at = -1;
    for (int i = 0; i <= n; ++i)
        at = json.indexOf(key, at + 1);
    // ASSERT in a void helper returns from the helper and marks the test failed when there are too
    // few occurrences.
    ASSERT_GE(at, 0);
    const qsizetype start = at + key.size();
    const qsizetype end = json.indexOf('"', start);
    // The value runs up to the next quote and is replaced as UTF-8 bytes.
    json.replace(start, end - start, value.toUtf8());
}

const QString longTitle = [] {
    // " Lantern" is appended until the text has at least 500 characters, then it is cut to exactly
    // 500.
    QString title = u"Crimson"_s;
    while (title.size() < 500)
        title += u" Lantern"_s;
    return title.left(500);
}();

// The caption text of a tile that shows this text, or null.
QQuickItem* textShowing(QQuickItem* root, const QString& text)
{
    // Requiring a truncated property limits the match to text items; tiles and containers showing
    // the same text through other properties are skipped.
    if (root->property("text").toString() == text && root->property("truncated").isValid())
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = textShowing(child, text))
            return found;
    return nullptr;
}

} // namespace

TEST(SearchScreen, LongAndMixedDirectionTitlesStayInsideTheirTilesAtEveryWidthAndDirection)
{
    struct Case {
        QString language;
        QSize size;
    };
    // English and Arabic, each at a narrow and a wider window.
    const Case cases[] = {{u"en"_s, {800, 560}}, {u"en"_s, {2560, 1440}}, {u"ar"_s, {800, 560}}, {u"ar"_s, {1440, 900}}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.language + u" "_s + QString::number(c.size.width())).toStdString());
        // the first movie is named with 500 characters; the second has an Arabic name in its cast
        FindEnv env(c.language, [](FindEnv& e) {
            QByteArray movies = e.provider.catalog().streams(Library::MOVIES);
            replaceField(movies, "name", 0, longTitle);
            replaceField(movies, "cast", 1, u"كريم حداد, Ada Byrne"_s);
            e.provider.script(u"get_vod_streams"_s, ServerReply::json(movies));
        });
        AppModel& app = env.model();
        FindScene scene(app, "search-bad-input", c.size);
        app.showSearch();
        ASSERT_TRUE(scene.waitFor([&] { return editor(scene) != nullptr; }));
        scene.type(u"crimson"_s);
        ASSERT_TRUE(answered(scene, app, u"crimson"_s));
        ASSERT_TRUE(scene.waitFor([&] { return scene.item(u"searchMovie-1"_s) != nullptr; }));
        scene.settle(60);

        QQuickItem* first = scene.item(u"searchMovie-0"_s);
        QQuickItem* second = scene.item(u"searchMovie-1"_s);
        EXPECT_EQ(first->property("title").toString(), longTitle);
        QQuickItem* caption = textShowing(first, longTitle);
        ASSERT_TRUE(caption);
        // cut to two lines inside the tile
        EXPECT_TRUE(caption->property("truncated").toBool());
        EXPECT_LE(caption->property("lineCount").toInt(), 2);
        EXPECT_LE(caption->property("contentWidth").toReal(), first->width() + 1);
        const QRectF a = first->mapRectToScene(QRectF(0, 0, first->width(), first->height()));
        const QRectF b = second->mapRectToScene(QRectF(0, 0, second->width(), second->height()));
        EXPECT_FALSE(a.intersects(b));
        // tiles run from the reading start: the first at the right in Arabic
        EXPECT_EQ(a.center().x() > b.center().x(), c.language == u"ar"_s);
        // the field, the rail's heading and the tiles follow one another down the page
        QQuickItem* field = scene.item(u"searchField"_s);
        const QRectF fieldBox = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
        // The field ends above the first tile and stays within the window's width.
        EXPECT_LE(fieldBox.bottom(), a.top());
        EXPECT_GE(fieldBox.left(), 0);
        EXPECT_LE(fieldBox.right(), c.size.width());

        // a right-to-left name inside the caption keeps to itself
        retype(scene, u"كريم"_s);
        ASSERT_TRUE(answered(scene, app, u"كريم"_s));
        ASSERT_TRUE(scene.waitFor([&] { return scene.item(u"searchMovie-0"_s) != nullptr; }));
        const QString label = scene.item(u"searchMovie-0"_s)->property("label").toString();
        // In English the label carries "With " before the isolated name; in Arabic only the
        // isolated name is checked.
        const QString reason = c.language == u"en"_s ? u"With \u2068كريم حداد\u2069"_s : u"\u2068كريم حداد\u2069"_s;
        EXPECT_TRUE(label.contains(reason)) << label.toStdString();
    }
}
