/*
 * Defines the Arabic message and screen tables as constant designated initialisers, plus the
 * accessors through which the registry reaches them. Count texts go through plural::arabic via
 * small helpers: one and two print as phrases with no digit, while other counts print the figure
 * and then the word that count's form picks. Values from outside, such as names, titles, sizes and
 * clocks, pass through isolate() before they join Arabic text. The tables call libraryName and
 * libraryNoun, which are defined after the tables and read them back. This works because the
 * lambdas run only when a message is built.
 */
#include "text/screen_table.h"

#include "core/models.h"
#include "text/plural.h"
#include "text/table_helpers.h"

// Arabic: right to left. Values from outside the table (titles, names, addresses, times, sizes) are
// isolated so their own reading order survives inside the Arabic sentence; counts and words of the
// table are not.

using namespace Qt::StringLiterals;

namespace {
using table_helpers::NamePair;
using table_helpers::number;

// Wait and countdown lengths for errRequestLimit, errRequestsPaused and upNextIn. Traced through
// plural::arabic: 1 gives the one phrase alone and 2 the dual phrase alone. 7 gives "7 " and the
// plural word. 30 and 0 give the figure and the singular word, since 30 mod 100 lies outside
// 3..10. 105 takes the plural word again. The digits come from QString::number inside
// plural::counted, not from number().
QString seconds(int count)
{
    // The arguments are, in order: the phrase for one, the dual phrase, the plural word for 3..10
    // (mod 100) and the singular word for the rest. Swapping two of them would mislabel whole
    // ranges of counts.
    return plural::arabic(count, u"ثانية واحدة"_s, u"ثانيتين"_s, u"ثوانٍ"_s, u"ثانية"_s);
}

// Used by minutesLeft and runtimeMinutes with the same four-way choice. 2 gives the dual phrase
// with no figure, 9 gives "9 " and the plural word, and 45 gives "45 " and the singular word.
// Counts must be non-negative: a negative count leaves n % 100 negative, so it falls to the
// singular word.
QString minutes(int count)
{
    // Same argument order as seconds. 10 and 11 sit on either side of the range's edge, giving "10
    // " with the plural word and "11 " with the singular word.
    return plural::arabic(count, u"دقيقة واحدة"_s, u"دقيقتان"_s, u"دقائق"_s, u"دقيقة"_s);
}

// Feeds downloadsEpisodes and downloadsSeriesPending. For example, 4 pending episodes yields "4 "
// and the plural word followed by the pending suffix, while 1 yields the one phrase followed by
// that suffix.
QString episodes(int count)
{
    // 102 gives "102 " and the singular word: the dual phrase is reserved for exactly 2, and 102
    // mod 100 = 2 falls outside 3..10.
    return plural::arabic(count, u"حلقة واحدة"_s, u"حلقتان"_s, u"حلقات"_s, u"حلقة"_s);
}

// The "all of" phrase for each library, used by allLibrary directly and by showAllLibrary after a
// verb.
QString everything(Library library)
{
    switch (library) {
    case Library::LIVE:
        return u"كل القنوات"_s;
    case Library::MOVIES:
        return u"كل الأفلام"_s;
    case Library::SERIES:
        // There is no default case. SERIES, and any value outside the enum's three, leave the
        // switch and get the series phrase, so the function returns a text for every input.
        break;
    }
    return u"كل المسلسلات"_s;
}

// Declared here because the tables below call these from lambdas, while their bodies at the end of
// this namespace read the tables. Defining them first would name tables that are not yet declared.
QString libraryName(Library library);
QString libraryNoun(Library library);

// English job names paired with their Arabic texts. crewRole passes each job string to
// table_helpers::translatedName together with this list. The first name of each pair is the side
// compared with the job string, so a new entry must spell it exactly as the incoming job string
// does.
constexpr NamePair crewRoles[] = {
    {u"Director", u"إخراج"}, {u"Writer", u"كتابة"}, {u"Screenplay", u"سيناريو"}, {u"Story", u"قصة"},
    {u"Creator", u"ابتكار"}, {u"Executive Producer", u"إنتاج تنفيذي"}, {u"Producer", u"إنتاج"},
};

// Same shape as crewRoles, for the department string passed to personDepartment.
constexpr NamePair departments[] = {
    {u"Acting", u"التمثيل"}, {u"Directing", u"الإخراج"}, {u"Writing", u"الكتابة"}, {u"Production", u"الإنتاج"},
};

// Designated initialisers must follow the declaration order of Strings, so a new member goes in at
// its declared place or the table fails to compile. In errCompleteUrl the two URL schemes sit
// between U+2066 and U+2069, the left-to-right isolate and its closing mark. This keeps their
// Latin letters, colon and slashes in order inside the right-to-left sentence.
constexpr Strings table{
    .appName = u"OLVA",
    .startupProfiles = u"جارٍ تحميل الملفات الشخصية…",
    .startupPlaylists = u"جارٍ تحميل قوائم التشغيل…",
    .sortProvider = u"ترتيب المزوّد",
    .sortChannelNumber = u"رقم القناة",
    .sortName = u"الاسم أ ← ي",
    .sortNameDesc = u"الاسم ي ← أ",
    .sortAdded = u"المضاف حديثًا",
    .sortYear = u"السنة، الأحدث أولًا",
    .sortRating = u"التقييم، الأعلى أولًا",
    .sortNoAdded = u"قائمة التشغيل هذه لا ترسل تواريخ الإضافة",
    .sortNoYear = u"قائمة التشغيل هذه لا ترسل سنوات الإنتاج",
    .sortNoRating = u"قائمة التشغيل هذه لا ترسل التقييمات",
    .sortAfterRefresh = u"متاح بعد تحديث قائمة التشغيل",
    .errSaveLanguage = u"تعذّر حفظ اللغة. تحقّق من مساحة التخزين على الجهاز.",
    .errCompleteUrl = u"أدخل عنوان خادم كاملًا يبدأ بـ \u2066http://\u2069 أو \u2066https://\u2069.",
    .errCredentialsInUrl = u"أدخل بيانات الدخول في حقلي اسم المستخدم وكلمة المرور.",
    .errEnableHttp = u"فعّل توافق HTTP لهذا المزوّد، أو استخدم HTTPS.",
    .errChooseEpisode = u"اختر حلقة لتشغيلها.",
    .errRefreshCancelled = u"أُلغي التحديث.",
    .errSyncOffline = u"تعذّر الوصول إلى خدمة المزامنة. تحقّق من الاتصال.",
    .errSyncTimeout = u"لم تستجب خدمة المزامنة في الوقت المحدد.",
    .errTooManyCodes = u"طلبت رموزًا كثيرة. انتظر دقيقة ثم حاول مرة أخرى.",
    .errSendCode = u"تعذّر إرسال الرمز. تحقّق من البريد الإلكتروني وحاول مرة أخرى.",
    .errWrongCode = u"هذا الرمز غير صحيح أو انتهت صلاحيته. اطلب رمزًا جديدًا.",
    .errVerifyCode = u"تعذّر التحقق من الرمز. حاول مرة أخرى.",
    .errReadSyncSettings = u"تعذّرت قراءة إعدادات المزامنة.",
    .errSavePassphrase = u"تعذّر حفظ عبارة مرور المزامنة.",
    .errKeyChanged = u"أُعيد تعيين عبارة مرور المزامنة على جهاز آخر. أدخل عبارة المرور الجديدة.",
    .errSyncSave = u"تعذّر على خدمة المزامنة حفظ التغييرات. ستُعاد المحاولة.",
    .errSignedOut = u"سُجِّل خروجك من المزامنة. سجّل الدخول مجددًا.",
    .errSignInToSync = u"سجّل الدخول للمزامنة.",
    .errSyncUnreachable = u"تعذّر الوصول إلى خدمة المزامنة.",
    .errSyncReply = u"أرسلت خدمة المزامنة ردًّا غير متوقع.",
    .errTmdbConnect = u"تعذّر الاتصال بـ TMDB. تحقّق من اتصال هذا الجهاز بالشبكة.",
    .errTmdbSecureConnection = u"تعذّر إنشاء اتصال آمن بـ TMDB. تحقّق من تاريخ هذا الجهاز ووقته وشهادات الشبكة.",
    .errTmdbRequestLimit = u"تم بلوغ حدّ طلبات TMDB. حاول مرة أخرى لاحقًا.",
    .errTmdbUnavailable = u"معلومات TMDB غير متاحة. ما زالت تفاصيل المزوّد معروضة.",
    .pairUnavailable = u"تسجيل الدخول بالهاتف غير متاح حاليًا. حاول لاحقًا، أو سجّل الدخول ببريدك الإلكتروني على الجهاز.",
    .pairExpiredTitle = u"انتهت صلاحية هذا الرمز",
    .syncUnavailable = u"المزامنة غير متاحة في هذا الإصدار.",
    .errIncompleteCatalog = u"أرسل المزوّد فهرسًا غير مكتمل.",
    .errCredentialsRejected = u"رفض المزوّد بيانات دخولك.",
    .errCrossServer = u"أدخل عنوان خادم API النهائي لدى المزوّد لتجنّب إعادة التوجيه إلى خادم آخر.",
    .errConnect = u"تعذّر الاتصال بالمزوّد. تحقّق من عنوان الخادم ومن الاتصال.",
    .errUnsupportedResponse = u"أرسل المزوّد ردًّا غير مدعوم أو غير مكتمل.",
    .errNotXtream = u"هذا الخادم ليس مزوّد Xtream مدعومًا.",
    .errNotM3u = u"لم يُرجع الرابط قائمة تشغيل M3U.",
    .errM3uRejected = u"رفض المزوّد رابط M3U. تأكّد من أنه كامل وما زال صالحًا.",
    .errM3uTooLarge = u"قائمة تشغيل M3U أكبر من أن يستوعبها هذا الجهاز.",
    .errM3uStreamMissing = u"لم يعد هذا العنوان موجودًا في قائمة تشغيل M3U. حدّث قائمة التشغيل.",
    .errM3uFileMissing = u"اختر ملف M3U مرة أخرى لتحديث قائمة التشغيل هذه.",
    .errM3uLink = u"أدخل رابط M3U.",
    .errInactiveAccount = u"حساب المزوّد غير نشط أو بيانات الدخول غير صحيحة.",
    .errNoDetails = u"التفاصيل غير متاحة لدى المزوّد.",
    .errNoEpisodes = u"لم يرسل المزوّد أي معلومات عن الحلقات.",
    .errProfileNameInUse = u"اسم الملف الشخصي هذا مستخدم بالفعل.",
    .errProfileMissing = u"لم يعد هذا الملف الشخصي موجودًا.",
    .errUsernamePassword = u"أدخل اسم المستخدم وكلمة المرور.",
    .errPlaylistRemoved = u"أُزيلت قائمة التشغيل هذه.",
    .errUsername = u"أدخل اسم المستخدم.",
    .errPlaylistPassword = u"أدخل كلمة مرور قائمة التشغيل هذه.",
    .errLocalCatalog = u"تعذّر تحديث الفهرس المحلي. تحقّق من مساحة التخزين على الجهاز.",
    .errUnlockCredentials = u"تعذّر فتح بيانات الدخول. عدّل قائمة التشغيل هذه وأدخل كلمة المرور مجددًا.",
    .errPlaylistName = u"أدخل اسمًا لقائمة التشغيل من 1 إلى 80 حرفًا.",
    .errSecureConnection = u"تعذّر إنشاء اتصال آمن بالمزوّد.",
    .errGuideEntities = u"الكيانات الداخلية في الدليل غير مدعومة.",
    .errGuideFormat = u"صيغة الدليل غير مدعومة.",
    .errGuideIncomplete = u"دليل المزوّد غير مكتمل.",
    .errGuideRedirect = u"أعاد الدليل التوجيه إلى خادم آخر. أدخل عنوان الخادم النهائي لدى المزوّد.",
    .errGuideUnavailable = u"دليل المزوّد غير متاح.",
    .errGuideFallback = u"الدليل غير متاح. لا تزال معلومات البرامج المحفوظة والبث المباشر متاحة.",
    .errEmail = u"أدخل بريدًا إلكترونيًا صالحًا.",
    .errCodeMissing = u"أدخل الرمز الوارد في الرسالة.",
    .errRequestCode = u"اطلب رمزًا جديدًا.",
    .errWrongPassphrase = u"عبارة المرور غير صحيحة.",
    .errSyncFailed = u"فشلت المزامنة. ستُعاد المحاولة تلقائيًا.",
    .errProfileName = u"أدخل اسمًا للملف الشخصي.",
    .errProfileNameLength = u"استخدم 30 حرفًا أو أقل.",
    .errControlCharacters = u"استخدم اسمًا خاليًا من أحرف التحكم.",
    .errAvatar = u"اختر صورة رمزية صالحة.",
    .errReadProfiles = u"تعذّرت قراءة الملفات الشخصية المحلية. أعد تشغيل التطبيق لإعادة المحاولة.",
    .errReadActivePlaylist = u"تعذّرت قراءة قائمة التشغيل النشطة. اخترها مرة أخرى.",
    .errRefreshPlaylists = u"تعذّر تحديث قوائم التشغيل. جرّب التحديث يدويًا.",
    .errSaveChanges = u"تعذّر حفظ تغييراتك. حاول مرة أخرى.",
    .errChannelGone = u"لم تعد هذه القناة موجودة في قائمة التشغيل.",
    .errDetails = u"تعذّر تحميل التفاصيل. لا يزال المحتوى المحفوظ متاحًا.",
    .errRefreshPlaylist = u"تعذّر تحديث قائمة التشغيل.",
    .errClearCatalog = u"تعذّر مسح الفهرس المحفوظ.",
    .errSaveSort = u"تعذّر حفظ الترتيب. تحقّق من مساحة التخزين على الجهاز.",
    .errSavePlayback = u"تعذّر حفظ إعدادات التشغيل. تحقّق من مساحة التخزين على الجهاز.",
    .errSaveProgress = u"تعذّر حفظ تقدّم التشغيل. تحقّق من مساحة التخزين على الجهاز.",
    .errQueueDownload = u"تعذّرت إضافة التنزيل إلى قائمة الانتظار. تحقّق من مساحة التخزين على الجهاز.",
    .errDownloadGone = u"لم يعد هذا التنزيل موجودًا على هذا الجهاز.",
    .errTitleGone = u"لم يعد المزوّد يوفّر هذا العنوان.",
    .errSaveFile = u"تعذّر حفظ الملف. تحقّق من مساحة التخزين على الجهاز.",
    .errProviderBusy = u"المزوّد مشغول. ستُعاد المحاولة قريبًا.",
    .errErrorPage = u"أرسل المزوّد صفحة خطأ بدلًا من الفيديو.",
    .errConnectionLost = u"انقطع الاتصال. سيُستأنف التنزيل عندما يصبح ذلك ممكنًا.",
    .errDownloadStopped = u"توقّف التنزيل على نحو غير متوقع. حاول مرة أخرى.",
    .avatarFaceNames = {u"صورة رمزية لروبوت", u"صورة رمزية لروبوت بقبّة", u"صورة رمزية لروبوتين توأمين",
                        u"صورة رمزية لروبوت تلفاز", u"صورة رمزية لرائد فضاء", u"صورة رمزية لروبوت برعم",
                        u"صورة رمزية لقطة", u"صورة رمزية لثعلب", u"صورة رمزية لبومة", u"صورة رمزية لدبّ",
                        u"صورة رمزية لأرنب", u"صورة رمزية لباندا", u"صورة رمزية لبطريق", u"صورة رمزية لضفدع",
                        u"صورة رمزية لكوالا", u"صورة رمزية لجرو"},
    .avatarColorNames = {u"نيلي", u"أزرق مخضرّ", u"توتي", u"كهرماني", u"رمادي أردوازي", u"أخضر غابي", u"برقوقي",
                         u"أزرق محيطي"},
    .monthsShort = {u"يناير", u"فبراير", u"مارس", u"أبريل", u"مايو", u"يونيو", u"يوليو", u"أغسطس", u"سبتمبر",
                    u"أكتوبر", u"نوفمبر", u"ديسمبر"},
    .libraryNames = {.LIVE = u"البث المباشر", .MOVIES = u"الأفلام", .SERIES = u"المسلسلات"},
    .trackLanguageNames = {.ar = u"العربية", .bg = u"البلغارية", .bn = u"البنغالية", .bs = u"البوسنية",
                           .ca = u"الكتالونية", .cs = u"التشيكية", .da = u"الدنماركية", .de = u"الألمانية",
                           .el = u"اليونانية", .en = u"الإنجليزية", .es = u"الإسبانية", .et = u"الإستونية",
                           .fa = u"الفارسية", .fi = u"الفنلندية", .fr = u"الفرنسية", .he = u"العبرية",
                           .hi = u"الهندية", .hr = u"الكرواتية", .hu = u"المجرية", .id = u"الإندونيسية",
                           .it = u"الإيطالية", .ja = u"اليابانية", .ko = u"الكورية", .ku = u"الكردية",
                           .lt = u"الليتوانية", .lv = u"اللاتفية", .mk = u"المقدونية", .ms = u"الملايوية",
                           .nl = u"الهولندية", .no = u"النرويجية", .nb = u"النرويجية (بوكمول)",
                           .pa = u"البنجابية", .pl = u"البولندية", .pt = u"البرتغالية", .ro = u"الرومانية",
                           .ru = u"الروسية", .sk = u"السلوفاكية", .sl = u"السلوفينية", .sq = u"الألبانية",
                           .sr = u"الصربية", .sv = u"السويدية", .ta = u"التاميلية", .te = u"التيلوغوية",
                           .th = u"التايلاندية", .tr = u"التركية", .uk = u"الأوكرانية", .ur = u"الأردية",
                           .vi = u"الفيتنامية", .zh = u"الصينية"},
    .dateTimeLabel = [](int day, const QString& month, int year, const QString& clock) {
        // Day, month word and year are joined directly in that order, followed by an Arabic comma
        // and the clock. Only the clock is isolated, so a clock carrying Latin letters, colons or
        // spaces keeps its own order after the comma.
        return number(day) + u' ' + month + u' ' + number(year) + u"، "_s + isolate(clock);
    },
    .errDownloadRefused = [](int status) {
        // The status sits inside parentheses after the Latin "HTTP", so 403 gives "(HTTP 403)"
        // before the rest of the sentence.
        return u"رفض المزوّد التنزيل (HTTP "_s + number(status) + u"). ربما يستخدم جهاز آخر الاتصال."_s;
    },
    .errPassphraseLength = [] { return u"استخدم 8 أحرف على الأقل."_s; },
    .errProviderHttp = [](int status) { return u"ردّ المزوّد برمز HTTP "_s + number(status) + u'.'; },
    .errRequestLimit = [](int status, int wait) {
        // Combines the status with a wait phrased by seconds(). Wait 1 drops the digit and uses
        // the one phrase, and wait 2 uses the dual phrase. Wait 60 prints "60 " and the singular
        // word, since 60 mod 100 is outside 3..10. The sentence ends with a period appended as a
        // single character.
        return u"بلغت طلبات المزوّد الحد المسموح به (HTTP "_s + number(status)
            + u"). توقّف الاستيراد؛ حاول مرة أخرى بعد "_s + seconds(wait) + u'.';
    },
    .errRequestsPaused = [](int wait) {
        // Same wait wording as errRequestLimit without a status; wait 5, for example, gives "5 "
        // and the plural word, then the period.
        return u"طلبات المزوّد متوقفة مؤقتًا. حاول مرة أخرى بعد "_s + seconds(wait) + u'.';
    },
    .startupElapsed = [](int count) { return number(count) + u" ث"_s; },
};

// Follows the member order that screen_keys.h gives ScreenStrings: plain texts first, then maps,
// then messages. disclaimerTitle starts with U+200F, the right-to-left mark, so a line that opens
// with a Latin name still takes right-to-left direction. disclaimerTerms joins its literal to the
// OLVA_TERMS_ADDRESS macro by literal concatenation. avatarSummary and trackFallback reuse the
// en:: functions declared in screen_table.h. avatarThemeRobots takes no argument and writes its
// count as a fixed 6.
constexpr ScreenStrings screenTable{
    .whoIsWatching = u"من يشاهد الآن؟",
    .profilesTagline = u"قائمتك المفضّلة، وكل قصة من حيث توقفت.",
    .addProfile = u"إضافة ملف شخصي",
    .profilesStayLocal = u"تبقى الملفات الشخصية وقوائم التشغيل على هذا الكمبيوتر.",
    .disclaimerTitle = u"\u200FOLVA مشغّل فقط",
    .disclaimerNoContent = u"لا يوفّر OLVA أي محتوى ولا يورّده ولا يستضيفه ولا يبيعه ولا يوصي به. لا يأتي بأي قنوات أو أفلام أو مسلسلات أو قوائم تشغيل، ولا تربطه أي علاقة بأي مزوّد.",
    .disclaimerResponsibility = u"أنت من يضيف قوائم التشغيل من خدمات تشترك فيها بالفعل. وأنت وحدك المسؤول عن المحتوى الذي تحمّله وتشغّله، وعن امتلاكك حق مشاهدته.",
    .disclaimerTerms = u"شروط الاستخدام: " OLVA_TERMS_ADDRESS,
    .disclaimerAccept = u"أفهم ذلك وأوافق",
    .about = u"حول",
    .aboutTitle = u"حول OLVA",
    .syncLabel = u"المزامنة",
    .syncTitle = u"المزامنة بين أجهزتك",
    .syncIntro = u"سجّل الدخول ببريدك الإلكتروني على كل كمبيوتر وتلفزيون وهاتف يعمل عليه OLVA لمشاركة قوائم التشغيل والملفات الشخصية وسجل المشاهدة والمفضّلة وإعدادات التشغيل.",
    .syncPrivacy = u"بيانات دخول قوائم التشغيل مشفّرة تشفيرًا تامًّا بين الطرفين بعبارة مرور لا يعرفها أحد غيرك. ويُنزِّل كل جهاز الفهارس من مزوّدك مباشرةً.",
    .syncEmail = u"البريد الإلكتروني",
    .syncEmailCode = u"أرسل لي رمزًا بالبريد",
    .syncSending = u"جارٍ الإرسال…",
    .syncCodeTitle = u"أدخل الرمز",
    .syncCodeHint = u"الرمز الوارد في الرسالة",
    .syncVerify = u"تسجيل الدخول",
    .syncSigningIn = u"جارٍ تسجيل الدخول…",
    .syncChangeEmail = u"استخدم بريدًا إلكترونيًا آخر",
    .syncResendCode = u"أرسل رمزًا جديدًا",
    .syncCreateTitle = u"أنشئ عبارة مرور للمزامنة",
    .syncCreateHint = u"تشفّر بيانات دخول قوائم التشغيل قبل أن تغادر هذا الكمبيوتر. ستُدخلها مرة واحدة على كل جهاز جديد. لا يمكن استعادتها، فاحفظها في مكان آمن.",
    .syncEnterTitle = u"أدخل عبارة مرور المزامنة",
    .syncEnterHint = u"هي عبارة المرور التي أنشأتها عندما شغّلت المزامنة أول مرة.",
    .syncPassphrase = u"عبارة المرور",
    .syncPassphraseRepeat = u"كرّر عبارة المرور",
    .syncPassphraseMismatch = u"عبارتا المرور غير متطابقتين.",
    .syncUnlock = u"فتح القفل",
    .syncCreate = u"إنشاء عبارة المرور",
    .syncUnlocking = u"جارٍ فتح القفل… قد يستغرق ذلك بضع ثوانٍ",
    .syncForgot = u"نسيت عبارة المرور",
    .syncForgotTitle = u"هل تريد مسح البيانات المتزامنة؟",
    .syncForgotBody = u"بدون عبارة المرور لا يمكن قراءة بيانات دخول قوائم التشغيل المتزامنة. يؤدي المسح إلى حذف كل ما هو محفوظ في حسابك. تبقى البيانات على أجهزتك، ويعيد هذا الكمبيوتر رفع بياناته بعبارة مرور جديدة.",
    .syncErase = u"المسح والبدء من جديد",
    .pairPhoneTitle = u"سجّل الدخول بهاتفك",
    .pairPhoneScan = u"امسح الرمز بكاميرا هاتفك.",
    .pairPhoneWaiting = u"في انتظار هاتفك…",
    .pairPhoneSigningIn = u"جارٍ تسجيل الدخول…",
    .pairPhoneExpired = u"انتهت صلاحية الرمز، وهذا رمز جديد.",
    .pairPhoneCancelled = u"أُلغي تسجيل الدخول على الهاتف. وهذا رمز جديد.",
    .pairPhoneFailed = u"لم ينجح تسجيل الدخول. وهذا رمز جديد.",
    .pairPhoneOffline = u"تعذّر الوصول إلى OLVA. جارٍ إعادة المحاولة…",
    .pairUseEmail = u"استخدام البريد بدلًا من ذلك",
    .pairQrLabel = u"رمز QR لتسجيل الدخول بهاتفك",
    .syncCheckingAccount = u"جارٍ التحقق من حسابك…",
    .syncOnTitle = u"المزامنة مفعّلة",
    .syncNever = u"لم تتم المزامنة بعد",
    .syncInProgress = u"جارٍ المزامنة…",
    .syncNow = u"مزامنة الآن",
    .syncSignOut = u"تسجيل الخروج",
    .syncSignOutTitle = u"هل تريد إيقاف المزامنة على هذا الكمبيوتر؟",
    .syncSignOutBody = u"تبقى الملفات الشخصية وقوائم التشغيل والسجل على هذا الكمبيوتر وفي حسابك. وتتوقف مزامنة التغييرات حتى تسجّل الدخول مجددًا.",
    .profiles = u"الملفات الشخصية",
    .profileName = u"اسم الملف الشخصي",
    .createAProfile = u"إنشاء ملف شخصي",
    .editProfile = u"تعديل الملف الشخصي",
    .edit = u"تعديل",
    .cancel = u"إلغاء",
    .save = u"حفظ",
    .saving = u"جارٍ الحفظ…",
    .deleteProfile = u"حذف الملف الشخصي",
    .deleteProfileBody = u"سيُحذف أيضًا تقدّم المشاهدة في هذا الملف الشخصي. أما قوائم التشغيل المشتركة فتبقى.",
    .delete_ = u"حذف",
    .keepProfile = u"الإبقاء على الملف الشخصي",
    .avatarFace = u"الوجه",
    .avatarBackground = u"الخلفية",
    .avatarAnyBackground = u"يناسب كل وجه أي لون خلفية.",
    .addFirstPlaylist = u"أضف أول قائمة تشغيل",
    .actionAddPlaylist = u"إضافة قائمة تشغيل",
    .homeEmptyFooter = u"قوائم التشغيل مشتركة بين كل الملفات الشخصية على هذا الكمبيوتر.",
    .chooseAPlaylist = u"اختر قائمة تشغيل",
    .managePlaylists = u"إدارة قوائم التشغيل",
    .liveMoviesSeries = u"مباشر · أفلام · مسلسلات",
    .refreshing = u"جارٍ التحديث…",
    .homeContinue = u"متابعة المشاهدة",
    .homeFavorites = u"المفضّلة",
    .homeRecent = u"شوهد مؤخرًا",
    .undo = u"تراجع",
    .switchProfile = u"تبديل الملف الشخصي",
    .home = u"الرئيسية",
    .discardTitle = u"هل تريد تجاهل ما كتبته؟",
    .discardBody = u"إذا غادرت الآن فستضيع التغييرات التي أجريتها في هذه الشاشة.",
    .discard = u"تجاهل",
    .keepEditing = u"متابعة التعديل",
    .back = u"رجوع",
    .menuAddPlaylist = u"إضافة قائمة تشغيل",
    .yourPlaylists = u"قوائم التشغيل الخاصة بك",
    .sharedByEveryProfile = u"مشتركة بين كل الملفات الشخصية على هذا الكمبيوتر. تُحدَّث الفهارس يوميًا ما دام OLVA مفتوحًا، وكلما عدت إليه.",
    .addXtreamProvider = u"أضف مزوّد Xtream لتصفّح البث المباشر والأفلام والمسلسلات.",
    .refresh = u"تحديث",
    .remove = u"إزالة",
    .removePlaylistBody = u"سيُزال الفهرس المحفوظ وتنزيلاته وتقدّم المشاهدة فيها من كل الملفات الشخصية.",
    .playlists = u"قوائم التشغيل",
    .playlistActive = u"قائمة التشغيل النشطة",
    .playlistMakeActive = u"تفعيل",
    .playlistBrowse = u"تصفّح قائمة التشغيل",
    .refreshingCatalog = u"جارٍ تحديث الفهرس…",
    .noSuccessfulRefresh = u"لم ينجح أي تحديث بعد",
    .clearAndRetry = u"المسح وإعادة المحاولة",
    .moreActions = u"المزيد",
    .clearPlaylistBody = u"يُحذف الفهرس المحفوظ لقائمة التشغيل ودليل البرامج ثم يُنزَّلان من جديد. ويبقى سجل المشاهدة والمفضّلة.",
    .connectYourPlaylist = u"اربط قائمة التشغيل",
    .connectHint = u"استخدم عنوان خادم Xtream أو رابط قائمة get.php مع بيانات دخول حسابك.",
    .editPlaylist = u"تعديل قائمة التشغيل",
    .editPlaylistHint = u"عند تغيير الخادم أو الحساب يُتحقَّق من الاتصال أولًا، ثم يُحدَّث الفهرس.",
    .credentialsNote = u"بيانات الدخول مشفّرة على هذا الكمبيوتر. وعند تفعيل المزامنة تصل إلى أجهزتك الأخرى مشفّرة تشفيرًا تامًّا بين الطرفين. قائمة التشغيل مشتركة بين كل الملفات الشخصية.",
    .playlistName = u"اسم قائمة التشغيل",
    .serverUrl = u"رابط الخادم / القائمة",
    .playlistType = u"نوع قائمة التشغيل",
    .typeXtream = u"حساب Xtream",
    .typeM3uLink = u"رابط M3U",
    .typeM3uFile = u"ملف M3U",
    .m3uLink = u"رابط M3U",
    .m3uHint = u"الصق رابط M3U أو M3U8 الذي حصلت عليه من مزوّدك.",
    .chooseFile = u"اختيار ملف",
    .replaceFile = u"استبدال الملف",
    .noFileChosen = u"لم يُختر أي ملف",
    .username = u"اسم المستخدم",
    .password = u"كلمة المرور",
    .leaveBlankToKeepPassword = u"اتركه فارغًا للإبقاء على كلمة المرور الحالية",
    .allowHttp = u"السماح باستخدام HTTP مع هذا المزوّد (الاتصال غير مشفّر)",
    .connectPlaylist = u"ربط قائمة التشغيل",
    .saveChanges = u"حفظ التغييرات",
    .syncPaused = u"توقّف الاستيراد مؤقتًا",
    .couldNotFinishSync = u"تعذّر إكمال الاستيراد",
    .syncCancelled = u"أُلغي الاستيراد",
    .syncingPlaylist = u"جارٍ استيراد قائمة التشغيل",
    .checkingAccount = u"جارٍ التحقق من حسابك لدى المزوّد…",
    .librariesReady = u"مكتباتك جاهزة.",
    .importCouldNotFinish = u"تعذّر إكمال الاستيراد.",
    .libraryStateImported = u"تم الاستيراد",
    .libraryStateImporting = u"جارٍ الاستيراد…",
    .libraryStateWaiting = u"في الانتظار",
    .libraryStatePaused = u"متوقّف مؤقتًا",
    .libraryStateFailed = u"فشل",
    .libraryStateNotStarted = u"لم يبدأ",
    .libraryStateCancelled = u"أُلغي",
    .playlistSavedRefreshLater = u"حُفظت قائمة التشغيل. يمكنك تحديثها من «قوائم التشغيل» عندما يصبح المزوّد جاهزًا.",
    .backToPlaylists = u"العودة إلى قوائم التشغيل",
    .syncTakesMoment = u"قد يستغرق ذلك بعض الوقت. ستُحفظ مكتباتك لتصفّحها بسرعة.",
    .tmdbNotEndorsed = u"يستخدم هذا المنتج واجهة TMDB البرمجية، لكنه غير معتمد أو موثّق من TMDB.",
    .categories = u"الفئات",
    .findAChannel = u"ابحث عن قناة",
    .browserHistory = u"السجل",
    .browserHistoryEmpty = u"لا توجد عناصر تمت مشاهدتها في هذه المكتبة بعد.",
    .browserFavoritesEmpty = u"لا شيء في المفضّلة في هذه المكتبة بعد.",
    .browserFavoritesHelp = u"افتح أي عنوان واختر «إضافة إلى المفضّلة» ليظهر هنا.",
    .browserHistoryHelp = u"تظهر هنا العناوين التي تشغّلها في هذه المكتبة.",
    .browserSearchHelp = u"جرّب بحثًا مختلفًا، أو اختر فئة أخرى.",
    .couldNotReadLibrary = u"تعذّرت قراءة هذه المكتبة.",
    .tryAgainLibrary = u"حاول مرة أخرى. وإذا استمر الخطأ، فحدّث قائمة التشغيل هذه من «قوائم التشغيل».",
    .retry = u"إعادة المحاولة",
    .startupSlow = u"يستغرق هذا وقتًا أطول من المعتاد. إذا لم يتغير شيء، فحاول مرة أخرى.",
    .liveTv = u"البث المباشر",
    .refreshGuide = u"تحديث الدليل",
    .selectChannelHint = u"اختر قناة لمشاهدتها.",
    .previewHint = u"انقر على قناة لمعاينتها هنا.",
    .previewAgainHint = u"انقر عليها مرة أخرى لفتح المشغّل الكامل.",
    .previewFailed = u"تعذّرت معاينة هذه القناة.",
    .downloadingProgrammes = u"جارٍ تنزيل معلومات البرامج…",
    .noGuideCached = u"لا يوجد دليل برامج محفوظ بعد. ولا يزال بإمكانك تشغيل القنوات.",
    .guideNowMissing = u"الآن · لا توجد معلومات عن البرنامج",
    .guideNextMissing = u"التالي · لا توجد معلومات عن البرنامج",
    .kindMovie = u"فيلم",
    .kindSeries = u"مسلسل",
    .kindEpisode = u"حلقة",
    .kindLive = u"قناة مباشرة",
    .overview = u"نبذة",
    .keyCrew = u"أبرز فريق العمل",
    .topBilledCast = u"أبرز الممثلين",
    .similarTitles = u"عناوين مشابهة",
    .youMayAlsoLike = u"قد يعجبك أيضًا",
    .seeAll = u"عرض الكل",
    .personAll = u"الكل",
    .personLoading = u"جارٍ البحث عن العناوين في قائمة التشغيل هذه…",
    .personEmptyHint = u"يُعثر على العناوين باسمها وسنة إنتاجها، لذا قد يفوتنا عنوان يسمّيه مزوّدك باسم مختلف.",
    .personMissing = u"لا تتوفر لدى TMDB تفاصيل عن هذا الشخص.",
    .search = u"بحث",
    .searchPlaceholder = u"ابحث عن قنوات أو عناوين أو أنواع أو أشخاص",
    .searchNoResultsHint = u"جرّب تهجئة أخرى أو أحرفًا أقل.",
    .searchPeople = u"الأشخاص",
    .searchChannels = u"القنوات",
    .searchPeopleError = u"تعذّر البحث عن الأشخاص.",
    .searchPeopleLoading = u"جارٍ البحث عن الأشخاص…",
    .viewOnTmdb = u"عرض في TMDB",
    .play = u"تشغيل",
    .startOver = u"التشغيل من البداية",
    .resume = u"متابعة",
    .addFavorite = u"إضافة إلى المفضّلة",
    .trailer = u"الإعلان الترويجي",
    .removeFavorite = u"إزالة من المفضّلة",
    .refreshDetails = u"تحديث التفاصيل",
    .fetchingTmdb = u"جارٍ جلب المعلومات من TMDB…",
    .informationFromTmdb = u"معلومات من TMDB",
    .detailsErrorTitle = u"تعذّر تحديث التفاصيل",
    .episodes = u"الحلقات",
    .noCachedEpisodes = u"لا توجد حلقات محفوظة بعد. حدّث التفاصيل للمحاولة مجددًا.",
    .watched = u"تمت المشاهدة",
    .inProgress = u"قيد المشاهدة",
    .playlistUnavailable = u"قائمة التشغيل هذه لم تعد متاحة.",
    .itemUnavailable = u"هذا العنصر غير متاح في الفهرس الحالي.",
    .backToFilm = u"رجوع",
    .seekBack10 = u"الرجوع 10 ثوانٍ",
    .seekForward10 = u"التقدّم 10 ثوانٍ",
    .playbackPosition = u"موضع التشغيل",
    .nextEpisode = u"الحلقة التالية",
    .previousEpisode = u"الحلقة السابقة",
    .previousChannel = u"القناة السابقة",
    .nextChannel = u"القناة التالية",
    .audio = u"الصوت",
    .subtitles = u"الترجمة",
    .aspect = u"نسبة العرض",
    .speed = u"السرعة",
    .done = u"تم",
    .liveSeekingUnavailable = u"مباشر · التنقّل غير متاح",
    .timelineUnavailable = u"الشريط الزمني غير متاح",
    .restart = u"إعادة التشغيل",
    .pause = u"إيقاف مؤقت",
    .automatic = u"تلقائي",
    .off = u"إيقاف",
    .playbackFailed = u"فشل التشغيل",
    .streamFailed = u"تعذّر تشغيل هذا البث. تحقّق من اتصالك وحاول مرة أخرى.",
    .playingOffline = u"يُشغَّل من هذا الكمبيوتر",
    .fullscreen = u"ملء الشاشة",
    .exitFullscreen = u"الخروج من ملء الشاشة",
    .loading = u"جارٍ التحميل",
    .showPassword = u"إظهار كلمة المرور",
    .hidePassword = u"إخفاء كلمة المرور",
    .clearText = u"مسح النص",
    .close = u"إغلاق",
    .dismiss = u"إخفاء",
    .storageFailed = u"تعذّر فتح مساحة تخزين OLVA على هذا الكمبيوتر. تأكّد من أن القرص غير ممتلئ، ثم أعد تشغيل OLVA.",
    .downloads = u"التنزيلات",
    .downloadsSubtitle = u"مشتركة بين كل الملفات الشخصية على هذا الكمبيوتر. تستمر التنزيلات ما دام OLVA مفتوحًا.",
    .downloadsTabMovies = u"الأفلام",
    .downloadsTabSeries = u"المسلسلات",
    .downloadsTabQueue = u"قائمة الانتظار",
    .downloadsPauseAll = u"إيقاف الكل مؤقتًا",
    .downloadsResumeAll = u"استئناف الكل",
    .downloadsUpNext = u"التالي",
    .downloadsNeedsAttention = u"المتوقّفة والفاشلة",
    .downloadsDownloading = u"يُنزَّل الآن",
    .downloadsEmptyMovies = u"لا توجد أفلام منزّلة بعد",
    .downloadsEmptyMoviesHint = u"افتح فيلمًا واختر «تنزيل» لمشاهدته دون اتصال.",
    .downloadsEmptySeries = u"لا توجد مسلسلات منزّلة بعد",
    .downloadsEmptySeriesHint = u"افتح مسلسلًا لتنزيل موسم كامل أو حلقات منفردة.",
    .downloadsEmptyQueue = u"لا يوجد ما يُنزَّل",
    .downloadsEmptyQueueHint = u"تُنزَّل الملفات واحدًا تلو الآخر، لأن معظم المزوّدين يسمحون باتصال واحد فقط.",
    .downloadsSeriesWatched = u"تمت مشاهدة الكل",
    .downloadsSeriesReady = u"جاهز للمشاهدة",
    .downloadAction = u"تنزيل",
    .downloadQueuedPlain = u"في قائمة الانتظار",
    .downloadDownloadingPlain = u"جارٍ التنزيل…",
    .downloadPausedPlain = u"متوقّف مؤقتًا",
    .downloadWaitingPlayback = u"متوقّف أثناء المشاهدة",
    .downloadWaitingProvider = u"المزوّد مشغول · جارٍ إعادة المحاولة",
    .downloadWaitingRetry = u"انقطع الاتصال · جارٍ إعادة المحاولة",
    .downloadFailed = u"فشل · إعادة المحاولة",
    .downloadDone = u"تم التنزيل",
    .downloadAllEpisodes = u"تنزيل كل الحلقات",
    .downloadAllDone = u"تم تنزيل كل الحلقات",
    .downloadHint = u"تنتظر التنزيلات دورها في قائمة انتظار وتستخدم اتصالًا واحدًا في كل مرة.",
    .downloadRemove = u"إزالة التنزيل",
    .downloadRemoveTitle = u"هل تريد إزالة هذا التنزيل؟",
    .downloadRemoveMessage = u"سيُحذف الملف من هذا الكمبيوتر. ويبقى تقدّم المشاهدة.",
    .downloadRemoveAll = u"إزالة كل الحلقات",
    .downloadRemoveAllMessage = u"ستُحذف كل الحلقات المنزّلة من هذا المسلسل. ويبقى تقدّم المشاهدة.",
    .downloadCancel = u"إلغاء التنزيل",
    .downloadCancelTitle = u"هل تريد إلغاء هذا التنزيل؟",
    .downloadCancelMessage = u"سيُحذف الجزء الذي نُزِّل حتى الآن من هذا الكمبيوتر.",
    .downloadKeep = u"الإبقاء على التنزيل",
    .downloadMoveTop = u"تنزيله تاليًا",
    .downloadPause = u"إيقاف التنزيل مؤقتًا",
    .downloadResume = u"استئناف التنزيل",
    .downloadedEyebrow = u"منزَّل",
    .downloadedSeriesEyebrow = u"مسلسل منزَّل",
    .sort = u"ترتيب",
    .sortCategories = u"الفئات",
    .sortReset = u"إعادة الضبط",
    .settingsTitle = u"الإعدادات",
    .settingsSorting = u"الترتيب",
    .settingsSortNote = u"إذا لم تدعم قائمة تشغيل ترتيبًا ما، فسيُستخدم فيها ترتيب المزوّد.",
    .settingsResetSorting = u"إعادة الكل إلى ترتيب المزوّد",
    .settingsGeneral = u"عام",
    .settingsPlayback = u"التشغيل",
    .settingsDisplay = u"العرض",
    .posterSize = u"حجم الملصقات",
    .posterSizeNote = u"ينطبق على الأفلام والمسلسلات في هذا الملف الشخصي. ومع المزامنة ينتقل مع الملف الشخصي إلى أجهزتك الأخرى.",
    .autoplayNext = u"تشغيل الحلقة التالية تلقائيًا",
    .autoplayOn = u"تشغيل",
    .autoplayOnDetail = u"تبدأ الحلقة التالية بعد عدّ تنازلي مدته 5 ثوانٍ يمكنك إلغاؤه",
    .autoplayOffDetail = u"يتوقف التشغيل ويعود إلى قائمة الحلقات",
    .controlBar = u"شريط التحكم",
    .controlBarDefault = u"الافتراضي",
    .controlBarDefaultDetail = u"«من البداية» و«السابق» و«التالي» على اليمين",
    .controlBarSwapped = u"معكوس",
    .controlBarSwappedDetail = u"«من البداية» و«السابق» و«التالي» على اليسار",
    .upNext = u"التالي",
    .playNow = u"تشغيل الآن",
    .playNextEpisode = u"تشغيل الحلقة التالية",
    .playlistFallbackName = u"قائمة التشغيل",
    .language = u"اللغة",
    .languageDevice = u"لغة الجهاز",
    .languageNote = u"تنطبق على هذا الملف الشخصي في كل جهاز يُزامَن معه.",
    .libraryTabs = {.LIVE = u"مباشر", .MOVIES = u"أفلام", .SERIES = u"مسلسلات"},
    .libraryNouns = {.LIVE = u"قنوات", .MOVIES = u"أفلام", .SERIES = u"مسلسلات"},
    .sortTitle = {.LIVE = u"ترتيب البث المباشر", .MOVIES = u"ترتيب الأفلام", .SERIES = u"ترتيب المسلسلات"},
    .sortTitles = {.LIVE = u"القنوات داخل الفئة", .MOVIES = u"الأفلام داخل الفئة", .SERIES = u"المسلسلات داخل الفئة"},
    .sortTitlesShort = {.LIVE = u"القنوات", .MOVIES = u"الأفلام", .SERIES = u"المسلسلات"},
    .sortRemembered = {.LIVE = u"يُحفظ للبث المباشر في هذا الملف الشخصي",
                       .MOVIES = u"يُحفظ للأفلام في هذا الملف الشخصي",
                       .SERIES = u"يُحفظ للمسلسلات في هذا الملف الشخصي"},
    .posterSizeNames = {.smaller = u"أصغر", .standard = u"افتراضي", .larger = u"أكبر", .largest = u"الأكبر"},
    .posterSizeDetails = {.smaller = u"عناوين أكثر في كل صف",
                          .standard = u"بحجم يناسب هذه الشاشة",
                          .larger = u"ملصقات أقل وأكبر بعناوين أكبر",
                          .largest = u"أكبر الملصقات والعناوين، للمشاهدة من بعيد"},
    .aspectNames = {.FIT = u"ملاءمة", .CROP = u"ملء / قصّ", .STRETCH = u"تمديد", .WIDE = u"16:9", .CLASSIC = u"4:3"},
    .allEpisodesCount = [](int count) { return u"الكل ("_s + number(count) + u')'; },
    .allLibrary = [](Library library) { return everything(library); },
    .aspectLabel = [](const QString& aspect) { return u"نسبة العرض: "_s + aspect; },
    .avatarBackgroundNamed = [](const QString& colour) { return u"خلفية بلون "_s + colour; },
    .avatarSummary = en::avatarSummary,
    .avatarThemeAnimals = [](int count) { return u"حيوانات ("_s + number(count) + u')'; },
    .avatarThemeRobots = [] { return u"روبوتات (6)"_s; },
    .clearPlaylistTitle = [](const QString& name) {
        // The name is isolated before the Arabic question mark, so a Latin-script playlist name
        // neither absorbs the mark nor moves it to the wrong end. The table's own words around it
        // stay unwrapped.
        return u"هل تريد مسح البيانات المحفوظة لـ "_s + isolate(name) + u'؟';
    },
    .crewRole = [](const QString& job) { return table_helpers::translatedName(job, crewRoles); },
    .deleteProfileName = [](const QString& name) { return u"هل تريد حذف "_s + isolate(name) + u'؟'; },
    .downloadDownloading = [](int percent) { return u"جارٍ التنزيل "_s + isolate(number(percent) + u'%'); },
    .downloadEpisodeMeta = [](int season, int episode, const QString& size) {
        // Season and episode are bare numbers after one-letter Arabic prefixes, joined by middle
        // dots, and only the size is isolated. Season 2, episode 5, size "1.2 GB" gives prefix
        // plus 2, a dot, prefix plus 5, a dot, then the isolated size, so its figure and unit stay
        // left to right.
        return u"م"_s + number(season) + u" · ح"_s + number(episode) + u" · "_s + isolate(size);
    },
    .downloadMovieMeta = [](const QString& size) { return u"فيلم · "_s + isolate(size); },
    .downloadPaused = [](int percent) { return u"متوقّف مؤقتًا · "_s + isolate(number(percent) + u'%'); },
    .downloadProgressBytes = [](const QString& done, const QString& total, const QString& speed) {
        // Each of the three values is isolated on its own, so the Arabic connector and the dot
        // separators keep right-to-left order between them. "/s" is added inside the speed's
        // isolate so the unit stays attached to its figure; "3 MB" becomes an isolated "3 MB/s".
        return isolate(done) + u" من "_s + isolate(total) + u" · "_s + isolate(speed + u"/s"_s);
    },
    .downloadProgressBytesPlain = [](const QString& done) { return u"تم تنزيل "_s + isolate(done); },
    .downloadQueued = [](int position) { return u"في قائمة الانتظار · "_s + number(position); },
    .downloadRemoveAllTitle = [](const QString& title) {
        // The title is isolated between the question opener and the closing phrase, so a title in
        // any script keeps its own order without reordering the question mark.
        return u"هل تريد إزالة "_s + isolate(title) + u" من هذا الكمبيوتر؟"_s;
    },
    .downloadSeason = [](int season) { return u"تنزيل الموسم "_s + number(season); },
    .downloadSeasonDone = [](int season) { return u"تم تنزيل الموسم "_s + number(season); },
    .downloadSeasonProgress = [](int done, int total) {
        // Both counts are bare figures, and no plural form is chosen here. Done 3 and total 10
        // give the progress opener, 3, the connecting word, then 10.
        return u"جارٍ تنزيل "_s + number(done) + u" من "_s + number(total);
    },
    .downloadsEpisodes = [](int count) { return episodes(count); },
    .downloadsSeriesPending = [](int count) { return episodes(count) + u" قيد التنزيل"_s; },
    .downloadsStorage = [](const QString& size) { return u"تستخدم تنزيلات OLVA مساحة "_s + isolate(size); },
    .episodeCode = [](int season, int episode) { return u"م"_s + number(season) + u" ح"_s + number(episode); },
    .guideNext = [](const QString& start, const QString& title) {
        // The start clock and the title each get their own isolate, separated by a middle dot, so
        // neither can reorder the other or the label before them.
        return u"التالي · "_s + isolate(start) + u" · "_s + isolate(title);
    },
    .guideNow = [](const QString& start, const QString& end, const QString& title) {
        // Start and end are joined by an en dash inside a single isolate. A range such as
        // 20:00–21:00 therefore keeps its left-to-right order as one unit instead of splitting
        // around the dash. The title is isolated separately.
        return u"الآن · "_s + isolate(start + u'–' + end) + u" · "_s + isolate(title);
    },
    .importCounts = [](int done, int total, int items) {
        // Three bare figures: libraries done, libraries total and catalogue items, with no plural
        // wording. For example, 2, 3 and 1500 give the libraries label with 2 of 3, a dot, and the
        // items label with 1500.
        return u"المكتبات المستوردة: "_s + number(done) + u" من "_s + number(total) + u" · عناصر الفهرس: "_s + number(items);
    },
    .importingLibrary = [](Library library) { return u"جارٍ استيراد "_s + libraryName(library) + u'…'; },
    .languageDeviceDetail = [](const QString& language) { return u"تتبع هذا الجهاز، وهي حاليًا "_s + language; },
    .lastRefreshed = [](const QString& when) { return u"آخر تحديث "_s + isolate(when); },
    .minutesLeft = [](int count) { return u"المتبقي: "_s + minutes(count); },
    .moreFrom = [](const QString& name) { return u"المزيد من أعمال "_s + isolate(name); },
    .moreOptions = [](const QString& title) { return u"خيارات أخرى لـ "_s + isolate(title); },
    .moreWith = [](const QString& name) { return u"المزيد بمشاركة "_s + isolate(name); },
    .nextEpisodeTitle = [](const QString& title) { return u"الحلقة التالية · "_s + isolate(title); },
    .noCategoryResults = [](Library library) {
        // libraryNoun reads libraryNouns from this screen table, so LIVE gives the channels noun.
        // As in LibraryTexts::operator[], any value other than LIVE and MOVIES gets the series
        // noun.
        return u"لم يُعثر على "_s + libraryNoun(library) + u" في هذه الفئة."_s;
    },
    .pairPhoneVisit = [](const QString& address) {
        // The address is isolated, so its Latin letters, dots and slashes keep their order inside
        // the Arabic sentence.
        return u"أو انتقل إلى "_s + isolate(address) + u" على أي هاتف أو كمبيوتر وأدخل هذا الرمز:"_s;
    },
    .personDepartment = [](const QString& department) {
        // Department strings are matched against departments through
        // table_helpers::translatedName, the same path crewRole takes with crewRoles.
        return table_helpers::translatedName(department, departments);
    },
    .personEmpty = [](const QString& name) {
        // The person's name is isolated between Arabic words, so a Latin name keeps its own order
        // and does not drag the surrounding words with it.
        return u"لا يوجد أي من أعمال "_s + isolate(name) + u" في قائمة التشغيل هذه"_s;
    },
    .personTitlesCount = [](int count, const QString& playlist) {
        // 11 to 99 take the accusative ("15 عنوانًا"); 0 and 100 to 102 the genitive.
        const int rest = count % 100;
        // Beyond the stated rule, 111 also has rest 11 and takes the accusative. For 1, 2 and
        // 3..10 (mod 100) the choice is computed but not used, since plural::arabic then returns a
        // phrase or the plural word; only its singular branch reads single.
        const QString single = rest >= 11 ? u"عنوانًا"_s : u"عنوان"_s;
        // The playlist part is appended after every form. Count 1 gives the one phrase alone, then
        // the isolated playlist; count 15 gives "15 " with the accusative word, then the playlist.
        return plural::arabic(count, u"عنوان واحد"_s, u"عنوانان"_s, u"عناوين"_s, single) + u" في "_s
            + isolate(playlist);
    },
    .personTitlesLabel = [](const QString& name) {
        // Same isolation as personEmpty; the name sits between two phrases of the table.
        return u"عناوين "_s + isolate(name) + u" في قائمة التشغيل هذه"_s;
    },
    .playEpisode = [](const QString& episode) { return u"تشغيل "_s + isolate(episode); },
    .playbackAllEpisodes = [](int count) { return u"الكل ("_s + number(count) + u')'; },
    .playbackCurrentSeason = [](int season, int count) {
        // Season and episode count print as bare figures, with the count in parentheses. Season 3
        // with 8 episodes gives the label, 3, then "(8)".
        return u"الموسم الحالي "_s + number(season) + u" ("_s + number(count) + u')';
    },
    .profilesSynced = [](const QString& email) {
        // The e-mail address is isolated so its Latin characters and @ keep left-to-right order
        // before the closing period.
        return u"تُزامَن الملفات الشخصية وقوائم التشغيل والسجل مع "_s + isolate(email) + u'.';
    },
    .providerLibrary = [](Library library) { return libraryName(library) + u" · مكتبة المزوّد"_s; },
    .reconnecting = [](int attempt) { return u"جارٍ إعادة الاتصال… ("_s + number(attempt) + u" من 5)"_s; },
    .removeFrom = [](const QString& name) { return u"إزالة من «"_s + isolate(name) + u"»"_s; },
    .removePlaylistName = [](const QString& name) { return u"هل تريد إزالة "_s + isolate(name) + u'؟'; },
    .removedFrom = [](const QString& name) { return u"أُزيل من «"_s + isolate(name) + u"»"_s; },
    .resumeAt = [](const QString& position) { return u"متابعة من "_s + isolate(position); },
    .resumeEpisode = [](const QString& episode) { return u"متابعة "_s + isolate(episode); },
    .runtimeMinutes = [](int count) { return minutes(count); },
    .searchDirectedBy = [](const QString& name) { return u"من إخراج "_s + isolate(name); },
    .searchGenre = [](const QString& genre) { return u"النوع: "_s + isolate(genre); },
    .searchHint = [](const QString& playlist) {
        // The playlist name is isolated in the middle of the sentence; everything around it is
        // table text.
        return u"ابحث عن القنوات والأفلام والمسلسلات في "_s + isolate(playlist)
            + u" بالاسم أو النوع أو طاقم التمثيل، وعن الأشخاص من TMDB."_s;
    },
    .searchLibrary = [](Library library) { return u"البحث في "_s + libraryName(library); },
    .searchNoResults = [](const QString& query, const QString& playlist) {
        // Both the query and the playlist name are isolated. The query sits inside Arabic
        // guillemets, and isolating it keeps those quote marks on their proper sides whatever
        // script or direction the query uses.
        return u"لا توجد نتائج مطابقة لـ «"_s + isolate(query) + u"» في "_s + isolate(playlist);
    },
    .searchWith = [](const QString& name) { return u"بمشاركة "_s + isolate(name); },
    .seasonEpisodesCount = [](int season, int count) {
        // Same shape as playbackCurrentSeason without the "current" label: a bare season figure,
        // then the count in parentheses.
        return u"الموسم "_s + number(season) + u" ("_s + number(count) + u')';
    },
    .settingsFor = [](const QString& name) { return u"للملف الشخصي "_s + isolate(name); },
    .showAllLibrary = [](Library library) { return u"عرض "_s + everything(library); },
    .showGuide = [](const QString& channel) { return u"عرض دليل البرامج لـ "_s + isolate(channel); },
    .speedLabel = [](const QString& speed) { return u"السرعة: "_s + isolate(speed + u'×'); },
    .syncCodeSent = [](const QString& email) {
        // The address is isolated, and the following sentence, including its leading period, lies
        // outside the isolate.
        return u"أرسلنا رمز تسجيل الدخول إلى "_s + isolate(email) + u". قد يستغرق وصوله دقيقة."_s;
    },
    .syncLastSynced = [](const QString& when) { return u"آخر مزامنة "_s + isolate(when); },
    .syncSignedInAs = [](const QString& email) { return u"مسجّل الدخول باسم "_s + isolate(email); },
    .toggleFavorite = [](const QString& title) { return u"تبديل حالة المفضّلة لـ "_s + isolate(title); },
    .trackChannels = [](int count) {
        // The count forms are written inline here rather than through a helper. 1 gives the one
        // phrase, 2 the dual, 6 gives "6 " and the plural word, and 12 gives "12 " and the
        // singular word.
        return plural::arabic(count, u"قناة واحدة"_s, u"قناتان"_s, u"قنوات"_s, u"قناة"_s);
    },
    .trackFallback = en::trackFallback,
    .upNextIn = [](int count) { return u"يبدأ خلال "_s + seconds(count); },
    .watchAs = [](const QString& name) { return u"المشاهدة بالملف الشخصي "_s + isolate(name); },
};

// Reads libraryNames from the message table through LibraryTexts::operator[], whose switch sends
// any value other than LIVE and MOVIES to SERIES, and returns that text's str(). It is defined
// after the tables because its body names table.
QString libraryName(Library library)
{
    return table.libraryNames[library].str();
}

// Same lookup on the screen table's libraryNouns, used by noCategoryResults. libraryName, by
// contrast, serves importingLibrary, providerLibrary and searchLibrary.
QString libraryNoun(Library library)
{
    return screenTable.libraryNouns[library].str();
}
}

// Returns the address of the namespace-scope constexpr table, which has static storage, so the
// pointer stays valid for the whole run. The registry in strings.cpp reaches it through
// tables::ar.
const Strings* tables::ar()
{
    return &table;
}

// Never null, so applyLanguage finds both Arabic tables and does not fall back to en.
const ScreenStrings* screen_tables::ar()
{
    return &screenTable;
}
