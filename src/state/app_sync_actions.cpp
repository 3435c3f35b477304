// The sync commands and phone pairing. Their outcomes reach the screens as sync status changes.

#include "state/app_model.h"

#include "state/services.h"

#include "core/errors.h"
#include "data/sync_engine/pairing_rules.h"
#include "data/sync_engine/sync_engine.h"

namespace {

QCoro::Task<void> approvalFor(QPointer<AppModel> model, std::function<QCoro::Task<void>()> signIn)
{
    if (!model)
        throw StateError("Pairing sign-in failed");
    auto signingIn = signIn();
    co_await std::move(signingIn);
}

} // namespace

void AppModel::syncSendCode(const QString& email)
{
    services_.syncEngine.sendCode(email);
}

void AppModel::syncVerifyCode(const QString& code)
{
    services_.syncEngine.verifyCode(code);
}

void AppModel::syncCancelCode()
{
    services_.syncEngine.cancelCode();
}

void AppModel::syncUnlock(const QString& passphrase)
{
    services_.syncEngine.unlock(passphrase);
}

void AppModel::syncNow()
{
    services_.syncEngine.syncNow();
}

void AppModel::syncSignOut()
{
    services_.syncEngine.signOut();
}

void AppModel::syncResetAccount()
{
    services_.syncEngine.resetAccount();
}

void AppModel::startPairing()
{
    if (pairing_)
        return;
    const quint64 serial = ++pairingSerial_;
    const QPointer<AppModel> self = this;
    DevicePairing::Parts parts{
        .api = services_.syncApi,
        .deviceName = pairingDeviceName(),
        .onApproval =
            [self, serial](PairingApproval approval) {
                // the sign-in is a member coroutine taking everything by value; this lambda is gone
                // before it resumes
                std::function<QCoro::Task<void>()> signIn = [self, serial, approval] {
                    return self->pairingApproved(serial, approval);
                };
                return approvalFor(self, std::move(signIn));
            },
        .onState =
            [self, serial](const DevicePairingState& state) {
                if (self && self->pairing_ && self->pairingSerial_ == serial)
                    self->set([&](AppState& s) { s.pairingState = state; });
            },
        .timers = hooks_.pairingTimers,
    };
    pairing_ = std::make_unique<DevicePairing>(std::move(parts));
    set([this](AppState& s) { s.pairingState = pairing_->state(); });
    pairing_->start();
}

QCoro::Task<void> AppModel::pairingApproved(quint64 serial, PairingApproval approval)
{
    const QPointer<AppModel> self = this;
    auto signingIn = services_.syncEngine.signInWithPairing(approval.tokenType, approval.tokenHash, approval.keys);
    co_await std::move(signingIn);
    if (!self)
        co_return;
    // the engine keeps its own failure in its status; still signed out means start over
    if (services_.syncEngine.status().phase == SyncPhase::signedOut)
        throw StateError("Pairing sign-in failed");
    if (serial == pairingSerial_)
        stopPairing();
}

void AppModel::stopPairing(bool notify)
{
    if (!pairing_)
        return;
    pairing_->stop();
    // A pairing may be inside its own callback (a screen that reacted to its state): it goes once
    // the loop turns, and being stopped it does nothing more until then.
    std::shared_ptr<DevicePairing> retired(pairing_.release());
    QMetaObject::invokeMethod(this, [retired] {}, Qt::QueuedConnection);
    if (notify)
        set([](AppState& s) { s.pairingState.reset(); });
    else
        state_.pairingState.reset();
}
