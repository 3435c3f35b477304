import QtQml

// The model announces every change to every reader, and each read builds new lists. A list handed
// to a view is replaced only when its content differs, so rows keep their delegates, their focus
// and their scroll position while other parts of the state change.
QtObject {
    id: holder
    property var value
    property var stable: []
    property string shownText: ""

    function update() {
        const text = JSON.stringify(value === undefined ? null : value)
        if (text !== shownText) {
            shownText = text
            stable = value === undefined ? [] : value
        }
    }
    onValueChanged: update()
    Component.onCompleted: update()
}
