import QtQuick
import Olva

// Every control of the kit in each of its states.
Column {
    id: page
    property bool rtl: false
    function t(en, ar) { return rtl ? ar : en }
    spacing: 36

    GallerySection {
        title: t("Type scale", "مقياس الخطوط")
        Row {
            spacing: 40
            Column {
                spacing: 6
                Repeater {
                    model: ["eyebrow", "caption", "labelSmall", "label", "bodyMedium", "body", "bodyLarge",
                        "titleMedium", "titleLarge"]
                    MText {
                        required property string modelData
                        text: modelData + " · " + page.t("The quick brown fox", "شاهد أفلامك المفضلة")
                        textStyle: modelData
                    }
                }
            }
            Column {
                spacing: 6
                Repeater {
                    model: ["headlineSmall", "headline", "hero", "display"]
                    MText {
                        required property string modelData
                        text: modelData + " " + page.t("Movies", "أفلام")
                        textStyle: modelData
                        scaleWidth: 1440
                    }
                }
                Wordmark {}
            }
        }
    }

    GallerySection {
        title: t("Buttons", "الأزرار")
        Repeater {
            model: ["primary", "secondary", "ghost", "glass", "destructive"]
            GalleryStates {
                id: kindRow
                required property string modelData
                caption: modelData
                control: Component {
                    MButton {
                        kind: kindRow.modelData
                        icon: kindRow.modelData === "destructive" ? "trash" : "play"
                        text: kindRow.modelData === "destructive" ? page.t("Remove", "إزالة") : page.t("Play", "تشغيل")
                    }
                }
            }
        }
        Row {
            spacing: 16
            MButton { kind: "primary"; size: "large"; icon: "play"; text: page.t("Large", "كبير") }
            MButton { kind: "primary"; text: page.t("Normal", "عادي") }
            MButton { kind: "secondary"; size: "compact"; icon: "plus"; text: page.t("Compact", "مضغوط") }
            MButton { kind: "secondary"; icon: "settings"; iconOnly: true; text: page.t("Settings", "الإعدادات") }
            MButton { kind: "ghost"; icon: "sort"; active: true; text: page.t("Active", "نشط") }
            MButton { kind: "secondary"; icon: "home"; active: true; previewState: "focus"; text: page.t("Active, focused", "نشط، مُركّز") }
        }
        Item {
            width: 420
            height: 44
            MButton { kind: "primary"; icon: "download"; expanded: true; text: page.t("Expanded to full width", "بعرض كامل") }
        }
        GalleryStates {
            caption: "RoundButton"
            control: Component { RoundButton { icon: "pause"; label: page.t("Pause", "إيقاف مؤقت") } }
        }
        GalleryStates {
            caption: "RoundButton filled"
            control: Component { RoundButton { icon: "play"; look: "filled"; diameter: 56; iconSize: 26; label: page.t("Play", "تشغيل") } }
        }
        GalleryStates {
            caption: "RoundButton plain"
            control: Component { RoundButton { icon: "close"; look: "transparent"; label: page.t("Close", "إغلاق") } }
        }
    }

    GallerySection {
        title: t("Chips and tabs", "الشرائح وعلامات التبويب")
        GalleryStates {
            caption: "MChip"
            control: Component { MChip { text: page.t("Animals (10)", "حيوانات (10)") } }
        }
        GalleryStates {
            caption: "MChip selected"
            control: Component { MChip { text: page.t("Robots", "روبوتات"); selected: true } }
        }
        GalleryStates {
            caption: "MTab"
            control: Component { MTab { text: page.t("Series", "مسلسلات") } }
        }
        GalleryStates {
            caption: "MTab selected"
            control: Component { MTab { text: page.t("Movies", "أفلام"); selected: true } }
        }
    }

    GallerySection {
        title: t("Rows", "الصفوف")
        GalleryStates {
            caption: "ChoiceRow"
            control: Component {
                ChoiceRow { width: 230; text: page.t("Name (A–Z)", "الاسم (أ–ي)"); detail: page.t("Alphabetical", "أبجدي"); selected: true }
            }
        }
        GalleryStates {
            caption: "ChoiceRow off"
            control: Component { ChoiceRow { width: 230; text: page.t("Year", "السنة") } }
        }
        GalleryStates {
            caption: "CheckboxRow"
            control: Component { CheckboxRow { width: 230; text: page.t("Allow HTTP", "السماح بـ HTTP"); checked: true } }
        }
        GalleryStates {
            caption: "CheckboxRow off"
            control: Component { CheckboxRow { width: 230; text: page.t("Autoplay", "تشغيل تلقائي") } }
        }
    }

    GallerySection {
        title: t("Text fields", "حقول النص")
        Grid {
            columns: 3
            columnSpacing: 28
            rowSpacing: 22
            MTextField { width: 380; label: page.t("Playlist name", "اسم قائمة التشغيل"); placeholder: page.t("My provider", "مزوّدي"); icon: "list" }
            MTextField { width: 380; label: page.t("Server URL", "عنوان الخادم"); text: "http://tv.example.net:8080"; hint: page.t("Include the port", "أضف المنفذ") }
            MTextField { width: 380; label: page.t("Focused", "مُركّز"); text: page.t("Keyboard focus", "تركيز لوحة المفاتيح"); previewState: "focus" }
            MTextField { width: 380; label: page.t("Username", "اسم المستخدم"); text: "viewer"; errorText: page.t("Enter the user name.", "أدخل اسم المستخدم.") }
            MTextField { width: 380; label: page.t("Password", "كلمة المرور"); text: "secret"; hidden: true }
            MTextField { width: 380; label: page.t("Search", "بحث"); inline: true; icon: "search"; action: "search" }
            MTextField { width: 380; label: page.t("Disabled", "معطّل"); text: page.t("Read only", "للقراءة فقط"); enabled: false }
        }
    }

    GallerySection {
        title: t("Banners and messages", "التنبيهات والرسائل")
        Row {
            spacing: 20
            Column {
                spacing: 12
                MBanner { width: 560; tone: "neutral"; title: page.t("Importing playlist", "جارٍ استيراد قائمة التشغيل"); detail: page.t("This takes a moment.", "يستغرق هذا لحظة.") }
                MBanner { width: 560; tone: "error"; title: page.t("Could not connect to the server.", "تعذّر الاتصال بالخادم."); actionText: page.t("Dismiss", "تجاهل"); actionIcon: "close" }
                MBanner { width: 560; tone: "warning"; title: page.t("The guide is out of date.", "الدليل قديم."); detail: page.t("Refresh it from the playlist menu.", "حدّثه من قائمة التشغيل.") }
            }
            Rectangle {
                width: 560
                height: message.implicitHeight + 40
                color: Theme.surface
                radius: 16
                StateMessage {
                    id: message
                    anchors.centerIn: parent
                    width: 480
                    tone: "error"
                    title: page.t("Could not read this library", "تعذّرت قراءة هذه المكتبة")
                    body: page.t("Check your connection and try again.", "تحقق من اتصالك وحاول مرة أخرى.")
                    MButton { kind: "primary"; icon: "refresh"; text: page.t("Retry", "إعادة المحاولة") }
                    MButton { kind: "secondary"; text: page.t("Back", "رجوع") }
                }
            }
        }
        Row {
            spacing: 24
            DecisionRow {
                width: 520
                MButton { kind: "secondary"; text: page.t("Keep editing", "متابعة التعديل") }
                MButton { kind: "destructive"; icon: "trash"; text: page.t("Discard", "تجاهل") }
            }
            DecisionRow {
                width: 300
                MButton { kind: "secondary"; text: page.t("Cancel", "إلغاء") }
                MButton { kind: "primary"; text: page.t("Save", "حفظ") }
            }
        }
    }

    GallerySection {
        title: t("Progress, badges and marks", "التقدّم والشارات")
        Row {
            spacing: 28
            Spinner { size: 24 }
            Spinner { size: 40 }
            Spinner { size: 56 }
            ProgressRing { size: 28; value: 0.25 }
            ProgressRing { size: 28; value: 0.7 }
            ProgressRing { size: 28; value: 1 }
            Column {
                spacing: 14
                anchors.verticalCenter: parent.verticalCenter
                ProgressBarM { width: 220; height: 6; value: 0.4 }
                ProgressBarM { width: 220; height: 6; value: 1; fillColor: Theme.success }
            }
            Badge { anchors.verticalCenter: parent.verticalCenter; text: "HD" }
            Badge { anchors.verticalCenter: parent.verticalCenter; text: page.t("12 new", "12 جديد") }
            FavoriteBadge { anchors.verticalCenter: parent.verticalCenter }
            Eyebrow { anchors.verticalCenter: parent.verticalCenter; text: page.t("Live now", "مباشر الآن"); dot: true }
            Eyebrow { anchors.verticalCenter: parent.verticalCenter; text: page.t("Downloaded", "تم التنزيل"); color: Theme.success }
            TmdbLogo { anchors.verticalCenter: parent.verticalCenter }
        }
        Row {
            spacing: 16
            MoreActions {
                actions: [{ key: "refresh", label: page.t("Refresh", "تحديث"), icon: "refresh" }]
            }
            MoreActions {
                menuLabel: page.t("More", "المزيد")
                actions: [{ key: "a", label: "A", icon: "pencil" }, { key: "b", label: "B", icon: "trash", kind: "destructive" }]
            }
            MoreActions {
                iconOnly: true
                menuLabel: page.t("More", "المزيد")
                actions: [{ key: "a", label: "A" }, { key: "b", label: "B" }]
            }
        }
    }

    GallerySection {
        title: t("Screen header", "ترويسة الشاشة")
        ScreenHeader {
            width: 1000
            title: page.t("Your playlists", "قوائم التشغيل")
            supporting: page.t("Shared by every profile on this computer.", "مشتركة بين كل الملفات الشخصية على هذا الحاسوب.")
            MButton { kind: "primary"; icon: "plus"; text: page.t("Add playlist", "إضافة قائمة") }
            MButton { kind: "secondary"; icon: "refresh"; iconOnly: true; text: page.t("Refresh", "تحديث") }
        }
    }

    GallerySection {
        title: t("Artwork tiles: placeholder seeds 0–6, favourite, hover, focus", "بلاطات الصور: البذور 0–6، المفضلة، التمرير، التركيز")
        Row {
            spacing: 22
            Repeater {
                model: 7
                PosterTile {
                    required property int index
                    width: 132
                    seed: index
                    favorite: index === 1
                    previewState: index === 2 ? "hover" : index === 3 ? "focus" : ""
                    title: "Film " + index
                    menuActions: index === 3 ? [{ key: "a", label: "A" }] : []
                    caption: Component {
                        MText { text: page.t("Film ", "فيلم ") + index; textStyle: "labelSmall"; elide: Text.ElideRight }
                    }
                }
            }
        }
        Row {
            spacing: 22
            LandscapeTile { width: 260; seed: 4; progress: 0.35; caption: Component { MText { text: page.t("Episode 3", "الحلقة 3"); textStyle: "labelSmall" } } }
            LandscapeTile { width: 260; seed: 5; progress: 1; watched: true; previewState: "focus"; caption: Component { MText { text: page.t("Watched", "تمت المشاهدة"); textStyle: "labelSmall" } } }
            LandscapeTile { width: 260; seed: 6; source: "ftp://example.net/poster.jpg" }
            FilmArt { width: 120; height: 180; seed: -1; radius: 12 }
        }
    }

    GallerySection {
        title: t("Selectable frames: normal, selected, hover, focus", "إطارات قابلة للاختيار: عادي، محدد، تمرير، تركيز")
        Row {
            spacing: 24
            Repeater {
                model: [["", false], ["", true], ["hover", false], ["focus", true]]
                SelectableFrame {
                    required property var modelData
                    required property int index
                    width: 76
                    height: 76
                    contentRadius: 14
                    selected: modelData[1]
                    previewState: modelData[0]
                    label: Avatars.faceName(6 + index)
                    AvatarFace { anchors.fill: parent; radius: 14; face: 6 + index; color: 1 }
                }
            }
            Item { width: 30; height: 1 }
            Repeater {
                model: 4
                SelectableFrame {
                    required property int index
                    width: 40
                    height: 40
                    contentRadius: 20
                    selected: index === 1
                    previewState: index === 3 ? "focus" : ""
                    label: Avatars.colorName(index)
                    anchors.verticalCenter: parent.verticalCenter
                    Rectangle {
                        anchors.fill: parent
                        radius: 20
                        color: ["#5555CC", "#167E83", "#AD4166", "#AF6D29"][index]
                        MIcon { anchors.centerIn: parent; visible: index === 1; name: "check"; size: 16; color: "white" }
                    }
                }
            }
        }
    }

    GallerySection {
        title: t("Rail and tooltip", "شريط أفقي وتلميح")
        Rail {
            width: 900
            title: page.t("Continue watching", "متابعة المشاهدة")
            actionText: page.t("See all", "عرض الكل")
            itemWidth: 200
            itemHeight: 150
            model: 6
            delegate: LandscapeTile {
                required property int index
                width: 200
                seed: index + 2
                progress: (index + 1) / 7
                caption: Component { MText { text: page.t("Episode ", "الحلقة ") + (index + 1); textStyle: "labelSmall" } }
            }
        }
        Item {
            width: 300
            height: 70
            MButton { id: tipped; kind: "secondary"; icon: "settings"; iconOnly: true; text: page.t("Settings", "الإعدادات"); previewState: "hover" }
            MToolTip {
                parent: tipped
                visible: true
                delay: 0
                text: page.t("Settings", "الإعدادات")
                x: tipped.width + 10
                y: (tipped.height - height) / 2
            }
        }
    }
}
