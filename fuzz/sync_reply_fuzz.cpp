// The sync backend's replies: the strict body reader, then a pull page and a push reply read from
// whatever it accepts. A page either reads (rows of the wrong shape skipped) or fails as a SyncError.

#include "fuzz_input.h"

#include "data/sync/sync_error.h"
#include "data/sync/sync_transport.h"
#include "data/sync/sync_wire.h"

#include <QJsonArray>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QJsonValue> value = decodeJsonBody(body);
    if (!value)
        return 0;
    if (!value->isObject() && !value->isArray())
        disagree("a reply body that is neither object nor array");
    // Procedures answer with an object or a one-element list of it.
    QJsonObject object = value->toObject();
    if (value->isArray() && !value->toArray().isEmpty())
        object = value->toArray().first().toObject();
    try {
        const SyncWire::PullPage page = SyncWire::PullPage::fromJson(object);
        if (page.skippedRows < 0 || page.cursor < 0)
            disagree("a page with a negative count or cursor");
    } catch (const SyncError&) {
    }
    SyncWire::PushReply::fromJson(object);
    SyncWire::PushReply::fromJson(std::nullopt);
    return 0;
}
