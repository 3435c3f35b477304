import QtQuick
import Olva

// The person's portrait (initials when there is none), name, department and how many of their
// titles the playlist holds, and the link to the person's page on TMDB.
Item {
    id: header
    property var page: ({})
    property real windowWidth: 1440
    readonly property bool compact: width < 560
    readonly property real portraitWidth: compact ? 96 : Theme.clamp(windowWidth / 9, 120, 180)
    readonly property string line: {
        const parts = []
        if (page.department)
            parts.push((Texts.language, Texts.format("personDepartment", [page.department])))
        if (page.titlesKnown === true && !page.missing)
            parts.push((Texts.language, Texts.format("personTitlesCount",
                                                     [page.titles.length, "\u2068" + (page.playlistName || "") + "\u2069"])))
        return parts.join("  ·  ")
    }
    property alias tmdbButton: tmdb

    implicitHeight: Math.max(portrait.height, details.implicitHeight)
    height: implicitHeight

    Rectangle {
        id: portrait
        // anchored, not placed, so it moves to the right edge with the mirrored layout
        anchors.left: parent.left
        width: header.portraitWidth
        height: width * 5 / 4
        radius: 16
        color: Theme.raised
        clip: true
        MediaArt {
            anchors.fill: parent
            seed: header.page.id || 0
            source: header.page.profileUrl || ""
            radius: 16
        }
        MText {
            anchors.centerIn: parent
            visible: !header.page.profileUrl
            text: String(header.page.name || "").trim().split(/\s+/).slice(0, 2)
                  .map(w => w.charAt(0).toUpperCase()).join("")
            textStyle: "headline"
            color: Theme.lightText
            Accessible.ignored: true
        }
    }
    Column {
        id: details
        anchors.left: portrait.right
        anchors.leftMargin: header.compact ? 16 : 28
        anchors.right: parent.right
        anchors.verticalCenter: portrait.verticalCenter
        spacing: 10
        MText {
            objectName: "personName"
            width: parent.width
            text: header.page.name || ""
            textStyle: "headline"
            scaleWidth: header.windowWidth
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
        }
        MText {
            objectName: "personLine"
            width: parent.width
            visible: text !== ""
            text: header.line
            color: Theme.mutedText
            wrapMode: Text.Wrap
        }
        MButton {
            id: tmdb
            objectName: "personTmdb"
            visible: (header.page.id || 0) > 0
            size: "compact"
            icon: "external"
            text: Texts.viewOnTmdb
            onActivated: Qt.openUrlExternally("https://www.themoviedb.org/person/" + header.page.id)
        }
    }
}
