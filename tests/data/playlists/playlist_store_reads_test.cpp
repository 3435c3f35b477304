// The event loop reads the catalog while the writer stores a library: every read sees the library
// as it was before the import or as the import left it, never part of each.

#include "playlist_env.h"

#include "data/storage/catalog_writer.h"

#include <QCryptographicHash>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Many more movies than the first import stored, under other ids and names.
QByteArray otherMovies(int count)
{
    QByteArray json = "[";
    for (int i = 0; i < count; ++i) {
        if (i)
            json += ',';
        json += "{\"stream_id\":" + QByteArray::number(700000 + i) + ",\"name\":\"Other movie " + QByteArray::number(i) +
                "\",\"category_id\":\"1\"}";
    }
    return json + "]";
}

// The movie library as one read of the loop's connection sees it, as a digest of its rows.
QByteArray movieLibrary(PlaylistEnv& env, const QString& playlistId)
{
    QCryptographicHash digest(QCryptographicHash::Sha1);
    auto& select = env.database->connection().cached(
        "SELECT id, title, categoryId FROM items WHERE playlistId = ? AND library = 'MOVIES' ORDER BY id");
    select.bindAll(playlistId);
    while (select.step()) {
        for (int column = 0; column < 3; ++column) {
            const auto text = select.columnUtf8(column);
            digest.addData(QByteArrayView(text.data(), qsizetype(text.size() + 1)));
        }
    }
    select.reset();
    return digest.result();
}
} // namespace

TEST(PlaylistImport, ReadsWhileALibraryIsStoredSeeTheOldOrTheNewLibrary)
{
    PlaylistEnv env;
    const QString id = env.add(env.xtreamInput());
    const QByteArray before = movieLibrary(env, id);
    env.provider.script(QStringLiteral("get_vod_streams"), ServerReply::json(otherMovies(40000)));

    std::vector<QByteArray> reads;
    int readsWhileStoring = 0;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        const bool storing = env.database->writer().busy();
        reads.push_back(movieLibrary(env, id));
        readsWhileStoring += storing && env.database->writer().busy() ? 1 : 0;
    });
    reader.start(0);
    runTask(env.playlists.sync(id));
    reader.stop();

    const QByteArray after = movieLibrary(env, id);
    ASSERT_NE(after, before);
    EXPECT_GT(readsWhileStoring, 0) << "the loop turned while the libraries were stored";
    for (size_t i = 0; i < reads.size(); ++i)
        EXPECT_TRUE(reads[i] == before || reads[i] == after) << "read " << i << " of " << reads.size();
}
