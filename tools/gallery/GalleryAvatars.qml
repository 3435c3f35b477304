import QtQuick
import Olva

// All 128 avatars: faces down, background colours across.
Column {
    property bool rtl: false
    function t(en, ar) { return rtl ? ar : en }
    spacing: 16

    GallerySection {
        title: t("Avatars: 16 faces × 8 backgrounds", "الصور الرمزية: 16 وجهًا × 8 خلفيات")
        Row {
            spacing: 10
            Item { width: 170; height: 1 }
            Repeater {
                model: Avatars.colorCount
                MText {
                    required property int index
                    width: 72
                    horizontalAlignment: Text.AlignHCenter
                    text: Avatars.colorName(index)
                    textStyle: "caption"
                    color: Theme.mutedText
                    elide: Text.ElideRight
                }
            }
        }
        Repeater {
            model: Avatars.faceCount
            Row {
                id: faceRow
                required property int index
                spacing: 10
                MText {
                    width: 170
                    anchors.verticalCenter: parent.verticalCenter
                    text: Avatars.faceName(faceRow.index)
                    textStyle: "labelSmall"
                    color: Theme.softText
                    elide: Text.ElideRight
                }
                Repeater {
                    model: Avatars.colorCount
                    AvatarFace {
                        required property int index
                        width: 72
                        height: 72
                        radius: 16
                        face: faceRow.index
                        color: index
                    }
                }
            }
        }
    }
    GallerySection {
        title: t("Profile avatar sizes", "مقاسات صورة الملف الشخصي")
        Row {
            spacing: 20
            ProfileAvatar { code: 0; size: 34; radius: 10 }
            ProfileAvatar { code: 1; size: 64; radius: 16 }
            ProfileAvatar { code: 227; size: 120; radius: 22 }
            ProfileAvatar { code: 140; size: 176; radius: 32 }
        }
    }
}
