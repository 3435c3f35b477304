// Phone pairing through the model against the backend's local stack, with tools/pair-approve as the
// phone: the code and link shown, an approval that signs in (unlocked when the keys the phone sealed
// open, locked and asking for the passphrase when they do not), and a stop that leaves no timer.

#include "app_env.h"

#include "data/sync/supabase_sync_api.h"
#include "data/sync_engine/pairing_rules.h"
#include "data/sync_engine/sync_engine.h"
#include "support/manual_timers.h"
#include "sync_stack/sync_stack.h"

#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

// createAccount uses this one passphrase both to unlock and to derive the keys, so the keys it
// returns belong to the account it created.
const QString passphrase = u"correct horse battery"_s;

// Pairing starts are limited per caller and every test here comes from 127.0.0.1.
SyncStack& pairingStack()
{
    // The stack is static, so all tests in this file share one; qAddPostRoutine destroys it when
    // the application object is torn down.
    static std::unique_ptr<SyncStack> stack;
    if (!stack) {
        SyncStackOptions options;
        options.pairStartsPerMinute = 1000;
        options.gateway.codeIntervalSeconds = 0;
        stack = std::make_unique<SyncStack>(options);
        qAddPostRoutine([] { stack.reset(); });
    }
    return *stack;
}

ServicesOptions onStack()
{
    ServicesOptions options;
    // The publishable key is stored as bytes and converted from Latin-1 for the settings.
    options.sync = SyncApiSettings{pairingStack().baseUrl(), QString::fromLatin1(pairingStack().publishableKey())};
    return options;
}

QString newEmail()
{
    // Twelve characters of a fresh UUID give each case its own account on the shared stack.
    return u"phone-%1@example.test"_s.arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
}

// The account's first device: signed in by code, passphrase created. Returns the account's keys.
SyncKeys createAccount(const QString& email)
{
    // A separate TestServices acts as the phone; latestCode reads the sign-in code the stack
    // recorded for the address.
    TestServices phone(onStack());
    runTask(phone->syncEngine.sendCode(email));
    runTask(phone->syncEngine.verifyCode(pairingStack().latestCode(email)));
    runTask(phone->syncEngine.unlock(passphrase));
    EXPECT_EQ(phone->syncEngine.status().phase, SyncPhase::ready);
    const std::optional<KeyParameters> parameters = runTask(phone->syncApi.keyParameters());
    EXPECT_TRUE(parameters);
    // Derives the keys again from the passphrase and the account's stored salt and iteration
    // count.
    return runTask(deriveSyncKeys(passphrase, parameters->salt, parameters->iterations));
}

bool approveAsPhone(const QString& email, const QString& userCode, const QString& sealedKeys)
{
    QProcess tool;
    tool.start(OLVA_PAIR_APPROVE, {"--url", pairingStack().baseUrl(), "--key",
                                   QString::fromLatin1(pairingStack().publishableKey()), "--email", email, "--mailbox",
                                   "--user-code", PairingRules::displayCode(userCode), "--sealed-keys", sealedKeys});
    // the stack answers on this thread: wait without blocking it
    processEventsUntil([&] { return tool.state() == QProcess::NotRunning; }, 60000);
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // Returns whether the tool exited with 0, so the caller can stop the case with ASSERT_TRUE.
    return tool.exitCode() == 0;
}

} // namespace

TEST(AppPairing, AnApprovedPairingSignsInUnlockedOnlyWithKeysThatOpen)
{
    // seal turns the account keys, the user code and the secret carried in the link into the
    // string the phone hands over. phase is the sync phase the model should reach afterwards.
    struct Case {
        const char* name;
        std::function<QString(const SyncKeys&, const QString& userCode, const QString& secret)> seal;
        SyncPhase phase;
    };
    const Case cases[] = {
        {"keys sealed under the link's secret",
         [](const SyncKeys& keys, const QString& code, const QString& secret) {
             return sealPairingKeys(secret, code, keys);
         },
         SyncPhase::ready},
        {"keys sealed under another secret",
         [](const SyncKeys& keys, const QString& code, const QString&) {
             return sealPairingKeys(newPairingSecret(), code, keys);
         },
         SyncPhase::locked},
        {"keys of another version",
         [](const SyncKeys& keys, const QString& code, const QString& secret) {
             // Decodes the sealed keys, overwrites their first byte with 2, and encodes them
             // again.
             QByteArray bytes = QByteArray::fromBase64(sealPairingKeys(secret, code, keys).toLatin1());
             bytes[0] = 2;
             return QString::fromLatin1(bytes.toBase64());
         },
         SyncPhase::locked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString email = newEmail();
        const SyncKeys keys = createAccount(email);

        // Each case builds its own services, timers and model, so a case that ends locked does not
        // carry over into the next.
        TestServices services(onStack());
        ManualTimers timers;
        AppServiceHooks hooks = appServiceHooks(*services);
        // With ManualTimers in place of the pairing timers, polling advances only when the test
        // calls fire().
        hooks.pairingTimers = timers.timers();
        AppModel app(*services, hooks);
        runTask(app.start());
        app.showSync();
        app.startPairing();
        // The stage is starting right after startPairing, before the backend has answered.
        EXPECT_EQ(app.pairingStateVariant().value("stage"), u"starting"_s);
        ASSERT_TRUE(processEventsUntil([&] { return app.pairingStateVariant().value("stage") == u"waiting"_s; }));
        const QVariantMap shown = app.pairingStateVariant();
        const QString code = shown.value("code").toString();
        const QString link = shown.value("link").toString();
        EXPECT_EQ(code.size(), 8);
        // The link must rebuild exactly from the verification URL, the code, and the secret taken
        // back out of the link.
        EXPECT_EQ(link, PairingRules::link(pairingStack().verificationUrl(), code, PairingRules::secretOfLink(link)));
        EXPECT_EQ(shown.value("displayCode"), PairingRules::displayCode(code));
        // The first poll is scheduled 5000 ms ahead.
        ASSERT_EQ(timers.delayMs(), 5000);

        ASSERT_TRUE(approveAsPhone(email, code, c.seal(keys, code, PairingRules::secretOfLink(link))));
        // Ages the stack's pairings by 6 before the poll is fired by hand.
        pairingStack().agePairings(6);
        timers.fire();
        ASSERT_TRUE(processEventsUntil(
            [&] { return app.state().syncStatus.value("phase") == (c.phase == SyncPhase::ready ? "ready" : "locked"); },
            20000));
        EXPECT_EQ(app.state().syncStatus.value("email"), email);
        // Only an unlocked sign-in stops the pairing and clears its state.
        if (c.phase == SyncPhase::ready) {
            EXPECT_TRUE(app.pairingStateVariant().isEmpty()) << "a signed-in pairing is stopped";
            EXPECT_EQ(app.pairing(), nullptr);
        } else {
            // asks for the passphrase, as after an e-mail sign-in
            ASSERT_TRUE(processEventsUntil([&] { return app.state().syncStatus.value("passphraseExists") == true; }));
        }
        // In every case no pairing timer is left.
        EXPECT_EQ(timers.pendingCount(), 0u);
        // The sync engine is stopped and awaited until it no longer syncs, before this case's
        // services go out of scope.
        services->syncEngine.stop();
        processEventsUntil([&] { return !services->syncEngine.status().syncing; });
    }
}

TEST(AppPairing, StartingTwiceKeepsThePairingAndStoppingCancelsItsTimer)
{
    TestServices services(onStack());
    ManualTimers timers;
    AppServiceHooks hooks;
    hooks.pairingTimers = timers.timers();
    AppModel app(*services, hooks);
    runTask(app.start());
    // Stopping with no pairing running leaves the state empty.
    app.stopPairing();
    EXPECT_TRUE(app.pairingStateVariant().isEmpty());

    app.startPairing();
    ASSERT_TRUE(processEventsUntil([&] { return app.pairingStateVariant().value("stage") == u"waiting"_s; }));
    const DevicePairing* first = app.pairing();
    const QString code = app.pairingStateVariant().value("code").toString();
    // A second start while waiting keeps the same pairing object, its code and its single timer.
    app.startPairing();
    EXPECT_EQ(app.pairing(), first);
    EXPECT_EQ(app.pairingStateVariant().value("code"), code);
    EXPECT_EQ(timers.pendingCount(), 1u);

    app.stopPairing(false);
    // stopPairing(false) still cancels the timer and clears the state and the pairing.
    EXPECT_EQ(timers.pendingCount(), 0u);
    EXPECT_TRUE(app.pairingStateVariant().isEmpty());
    EXPECT_EQ(app.pairing(), nullptr);
}
