pragma Singleton
import QtQuick

// Asks before something that cannot be undone:
// Confirm.ask({ title, body, confirmLabel, cancelLabel, destructive, leading, context }, function (confirmed) {…})
// `destructive` (default true) shows the confirm button in the destructive style with a trash icon;
// `leading` is an optional Component shown above the title; `context` an item in the window to
// open in (by default the window of the shell). The callback gets true only when the confirm
// button closed the dialog.
QtObject {
    // The item the dialog opens over when no context is given; OlvaApp sets it.
    property Item host

    // Made on first use, by file: a singleton naming types of its own module would import itself.
    property Component dialog: null

    function ask(options, done) {
        const o = options || {}
        let root = o.context || host
        if (!root) {
            console.warn("Confirm.ask without a context or a shell")
            if (done)
                done(false)
            return null
        }
        while (root.parent)
            root = root.parent
        if (!dialog)
            dialog = Qt.createComponent("ConfirmDialog.qml")
        const box = dialog.createObject(root, {
            title: o.title || "",
            body: o.body || "",
            confirmLabel: o.confirmLabel || "",
            cancelLabel: o.cancelLabel || "",
            destructive: o.destructive !== false,
            leading: o.leading || null,
            returnFocusTo: root.Window.activeFocusItem
        })
        box.finished.connect(function (confirmed) {
            box.destroy()
            if (done)
                done(confirmed)
        })
        box.open()
        return box
    }
}
