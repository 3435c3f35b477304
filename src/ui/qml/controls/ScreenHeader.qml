import QtQuick
import Olva

// A screen's title (two lines at most) with a supporting line, followed by the screen's own
// controls; the controls wrap below the title when there is no room beside it.
Flow {
    id: header
    property string title
    property string supporting
    default property alias extras: extraRow.data

    width: parent ? parent.width : implicitWidth
    spacing: 16

    Column {
        width: Math.max(220, header.width - (extraRow.width > 0 ? extraRow.width + header.spacing : 0))
        spacing: 6
        MText {
            width: parent.width
            text: header.title
            textStyle: "headline"
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
        }
        MText {
            width: parent.width
            visible: header.supporting !== ""
            text: header.supporting
            textStyle: "bodyMedium"
            color: Theme.mutedText
            wrapMode: Text.Wrap
        }
    }
    Row {
        id: extraRow
        spacing: 10
    }
}
