import QtQuick
import Olva

// A form screen that asks "Discard what you typed?" before any way out loses its input: Back,
// Escape and the game pad's B here, Home and the profile switcher through the shell's guard.
// `value` sums up what is typed; the form is dirty while it differs from the first value.
ChangeGuard {
    id: form

    // Leaves by `action` at once when nothing would be lost, else after the viewer confirms.
    function leave(action) {
        if (!form.dirty) {
            action()
            return
        }
        Confirm.ask({
            title: Texts.discardTitle,
            body: Texts.discardBody,
            confirmLabel: Texts.discard,
            cancelLabel: Texts.keepEditing,
            context: form
        }, function (confirmed) {
            if (confirmed)
                action()
        })
    }

    BackHandler {
        enabled: form.dirty
        onBack: form.leave(function () { form.model.back() })
    }
}
