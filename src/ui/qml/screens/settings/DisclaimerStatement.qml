import QtQuick
import Olva

// What OLVA is and is not: a player that brings no content of its own. Shown before first use and
// on the about screen.
Column {
    id: statement
    width: Math.min(parent ? parent.width : 680, 680)
    spacing: 14

    MText {
        objectName: "disclaimerTitle"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: Texts.disclaimerTitle
        textStyle: "headline"
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
    }
    MText {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: Texts.disclaimerNoContent
        textStyle: "bodyLarge"
        color: Theme.softText
        wrapMode: Text.Wrap
    }
    MText {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: Texts.disclaimerResponsibility
        textStyle: "bodyLarge"
        color: Theme.softText
        wrapMode: Text.Wrap
    }
    MText {
        objectName: "disclaimerTerms"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: Texts.disclaimerTerms
        textStyle: "caption"
        color: Theme.dimText
        wrapMode: Text.Wrap
    }
}
