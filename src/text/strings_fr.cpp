/*
 * Supplies the French text for the application as two compile-time tables: one of messages and
 * formatters (Strings) and one of screen labels and formatters (ScreenStrings). Callers reach them
 * only through tables::fr() and screen_tables::fr(), because both live in an anonymous namespace.
 * Fixed text is stored as UTF-16 literals through Qt's _s suffix. Text that needs values at run
 * time is built by small lambdas stored in the same tables. Those lambdas lean on the helpers
 * defined first for French grammar: the article and gender of each Library, plural nouns, no-break
 * spaces before units and some punctuation, and lower-cased language names inside a sentence.
 */
#include "text/screen_table.h"

#include "core/models.h"
#include "text/plural.h"
#include "text/table_helpers.h"

// French, addressing the viewer formally ("vous"), with a no-break space before : ; ? ! and
// inside « ».

using namespace Qt::StringLiterals;

namespace {
using table_helpers::NamePair;
using table_helpers::number;

// Wraps a count of seconds in the French singular or plural noun through plural::french, so every
// wait message words its delay the same way. The choice between "seconde" and "secondes" is made
// inside plural::french, not here.
QString seconds(int count)
{
    return plural::french(count, u"seconde"_s, u"secondes"_s);
}

QString percent(int value)
{
    return number(value) + u"\u00A0%"_s;
}

// A language's own name inside a French sentence: the languages that write their names in lower case
// lose the capital they carry as a list entry; English and Deutsch keep it.
QString languageInSentence(const QString& name)
{
    // A function-local static, so the list is built once, on the first call. The contains() check
    // below is exact and case-sensitive, so only these spellings, with their leading capital, are
    // lowered. Any other name, including "English" and "Deutsch", passes through unchanged.
    static const QStringList lowerCased{u"Français"_s, u"Español"_s, u"Italiano"_s, u"Português"_s,
                                        u"Русский"_s, u"Ελληνικά"_s};
    // Lowers only the first UTF-16 unit and keeps the rest as it is. So "Español" becomes
    // "español" and "Русский" becomes "русский", while an unlisted name is returned untouched. An
    // empty name is not in the list and comes back as given.
    return lowerCased.contains(name) ? name.left(1).toLower() + name.mid(1) : name;
}

// The library with its article, as the object of a verb: "les films".
QString theLibrary(Library library)
{
    // Used by searchLibrary, so MOVIES yields "Rechercher dans les films" and LIVE yields
    // "Rechercher dans la TV en direct". Each listed case returns directly, and SERIES breaks out
    // to share the final return.
    switch (library) {
    case Library::LIVE:
        return u"la TV en direct"_s;
    case Library::MOVIES:
        return u"les films"_s;
    case Library::SERIES:
        break;
    }
    // Serves SERIES and also any Library value outside the three cases above, so every path
    // through the function returns a string.
    return u"les séries"_s;
}

// The library after "de": "des films".
QString ofLibrary(Library library)
{
    // Kept apart from theLibrary because "de" contracts with the plural article ("de les" becomes
    // "des") but not with "la". So "de " + theLibrary() would give wrong French. importingLibrary
    // uses it: LIVE gives "Import de la TV en direct…" and SERIES gives "Import des séries…".
    switch (library) {
    case Library::LIVE:
        return u"de la TV en direct"_s;
    case Library::MOVIES:
        return u"des films"_s;
    case Library::SERIES:
        break;
    }
    // Reached by SERIES and by any value not listed in the switch, as in theLibrary.
    return u"des séries"_s;
}

// Gives the phrase for every item in a library, with the quantifier agreeing in gender: "toutes"
// for chaînes and séries, "tous" for films. showAllLibrary uses the phrase as it is ("Afficher
// tous les films"). allLibrary passes it through capitalised ("Tous les films").
QString everything(Library library)
{
    switch (library) {
    case Library::LIVE:
        return u"toutes les chaînes"_s;
    case Library::MOVIES:
        return u"tous les films"_s;
    case Library::SERIES:
        break;
    }
    // Reached by SERIES and by any value not listed above, like the other library switches in this
    // file.
    return u"toutes les séries"_s;
}

// Gives the full sentence that noCategoryResults shows for an empty category. The determiner and
// participle agree with the noun's gender: "Aucune chaîne trouvée" but "Aucun film trouvé".
QString nothingFound(Library library)
{
    switch (library) {
    case Library::LIVE:
        return u"Aucune chaîne trouvée dans cette catégorie."_s;
    case Library::MOVIES:
        return u"Aucun film trouvé dans cette catégorie."_s;
    case Library::SERIES:
        break;
    }
    return u"Aucune série trouvée dans cette catégorie."_s;
}

// Upper-cases only the first UTF-16 unit and leaves the rest alone, so "tous les films" becomes
// "Tous les films". An empty string stays empty, because left(1) and mid(1) both return empty
// strings for it.
QString capitalised(const QString& text)
{
    return text.left(1).toUpper() + text.mid(1);
}

// Declared here because the providerLibrary lambda in screenTable names this function. Its
// definition reads table and is placed after both tables.
QString libraryName(Library library);

// Pairs each English crew job name with the French label that crewRole returns through
// table_helpers::translatedName. For example, "Screenplay" is paired with "Scénario" and
// "Executive Producer" with "Production exécutive".
constexpr NamePair crewRoles[] = {
    {u"Director", u"Réalisation"},  {u"Writer", u"Auteur"},
    {u"Screenplay", u"Scénario"},   {u"Story", u"Histoire"},
    {u"Creator", u"Création"},      {u"Executive Producer", u"Production exécutive"},
    {u"Producer", u"Producteur"},
};

// Gives personDepartment the same kind of pairing for departments, such as "Acting" to
// "Interprétation". "Directing" gets the same label, "Réalisation", that crewRoles gives
// "Director", because the two arrays are searched separately.
constexpr NamePair departments[] = {
    {u"Acting", u"Interprétation"},
    {u"Directing", u"Réalisation"},
    {u"Writing", u"Écriture"},
    {u"Production", u"Production"},
};

// Holds the messages and formatters returned by tables::fr(). C++ requires the designated
// initializers to follow the member order declared in Strings, so a new entry must go at its
// matching position. Members left out get their default initialization, not French text. Entries
// that need run-time values are lambdas that capture nothing and build a QString from their
// arguments. A few entries are assigned functions from the en namespace instead of lambdas written
// here.
constexpr Strings table{
    .appName = u"OLVA",
    .startupProfiles = u"Chargement des profils…",
    .startupPlaylists = u"Chargement des playlists…",
    .sortProvider = u"Ordre du fournisseur",
    .sortChannelNumber = u"Numéro de chaîne",
    .sortName = u"Nom de A à Z",
    .sortNameDesc = u"Nom de Z à A",
    .sortAdded = u"Ajouts récents",
    .sortYear = u"Année, plus récents d’abord",
    .sortRating = u"Note, les mieux notés d’abord",
    .sortNoAdded = u"Cette playlist n’indique pas les dates d’ajout",
    .sortNoYear = u"Cette playlist n’indique pas les années",
    .sortNoRating = u"Cette playlist n’indique pas les notes",
    .sortAfterRefresh = u"Disponible après l’actualisation de la playlist",
    .errSaveLanguage = u"Impossible d’enregistrer la langue. Vérifiez l’espace de stockage de l’appareil.",
    .errCompleteUrl = u"Saisissez une URL de serveur complète commençant par http:// ou https://.",
    .errCredentialsInUrl = u"Saisissez les identifiants dans les champs Nom d’utilisateur et Mot de passe.",
    .errEnableHttp = u"Activez la compatibilité HTTP pour ce fournisseur, ou utilisez HTTPS.",
    .errChooseEpisode = u"Choisissez un épisode à lire.",
    .errRefreshCancelled = u"Actualisation annulée.",
    .errSyncOffline = u"Impossible de joindre le service de synchronisation. Vérifiez la connexion.",
    .errSyncTimeout = u"Le service de synchronisation n’a pas répondu à temps.",
    .errTooManyCodes = u"Trop de codes demandés. Patientez une minute, puis réessayez.",
    .errSendCode = u"Impossible d’envoyer le code. Vérifiez l’adresse e-mail et réessayez.",
    .errWrongCode = u"Ce code est erroné ou a expiré. Demandez-en un nouveau.",
    .errVerifyCode = u"Impossible de vérifier le code. Réessayez.",
    .errReadSyncSettings = u"Impossible de lire les réglages de synchronisation.",
    .errSavePassphrase = u"Impossible d’enregistrer la phrase secrète de synchronisation.",
    .errKeyChanged = u"La phrase secrète de synchronisation a été réinitialisée sur un autre appareil. Saisissez la nouvelle phrase secrète.",
    .errSyncSave = u"Le service de synchronisation n’a pas pu enregistrer les modifications. Nouvelle tentative prévue.",
    .errSignedOut = u"Vous avez été déconnecté de la synchronisation. Reconnectez-vous.",
    .errSignInToSync = u"Connectez-vous pour synchroniser.",
    .errSyncUnreachable = u"Impossible de joindre le service de synchronisation.",
    .errSyncReply = u"Le service de synchronisation a envoyé une réponse inattendue.",
    .errTmdbConnect = u"Impossible de se connecter à TMDB. Vérifiez la connexion réseau de cet appareil.",
    .errTmdbSecureConnection = u"La connexion sécurisée à TMDB a échoué. Vérifiez la date, l’heure et les certificats réseau de cet appareil.",
    .errTmdbRequestLimit = u"Limite de requêtes TMDB atteinte. Réessayez plus tard.",
    .errTmdbUnavailable = u"Les informations TMDB ne sont pas disponibles. Les détails du fournisseur restent affichés.",
    .pairUnavailable = u"La connexion avec votre téléphone n’est pas disponible pour le moment. Réessayez plus tard ou connectez-vous avec votre adresse e-mail sur l’appareil.",
    .pairExpiredTitle = u"Ce code a expiré",
    .syncUnavailable = u"La synchronisation n’est pas disponible dans cette version.",
    .errIncompleteCatalog = u"Le fournisseur a renvoyé un catalogue incomplet.",
    .errCredentialsRejected = u"Le fournisseur a refusé vos identifiants.",
    .errCrossServer = u"Saisissez l’URL finale du serveur API du fournisseur pour éviter une redirection vers un autre serveur.",
    .errConnect = u"Impossible de se connecter au fournisseur. Vérifiez l’URL du serveur et la connexion.",
    .errUnsupportedResponse = u"Le fournisseur a renvoyé une réponse non prise en charge ou incomplète.",
    .errNotXtream = u"Ce serveur n’est pas un fournisseur Xtream pris en charge.",
    .errNotM3u = u"Le lien n’a pas renvoyé de playlist M3U.",
    .errM3uRejected = u"Le fournisseur a refusé le lien M3U. Vérifiez qu’il est complet et toujours valide.",
    .errM3uTooLarge = u"La playlist M3U est trop volumineuse pour cet appareil.",
    .errM3uStreamMissing = u"Ce titre ne figure plus dans la playlist M3U. Actualisez la playlist.",
    .errM3uFileMissing = u"Choisissez à nouveau le fichier M3U pour actualiser cette playlist.",
    .errM3uLink = u"Saisissez le lien M3U.",
    .errInactiveAccount = u"Le compte fournisseur est inactif ou les identifiants sont incorrects.",
    .errNoDetails = u"Le fournisseur ne propose pas de détails.",
    .errNoEpisodes = u"Le fournisseur n’a renvoyé aucune information sur les épisodes.",
    .errProfileNameInUse = u"Ce nom de profil est déjà utilisé.",
    .errProfileMissing = u"Ce profil n’existe plus.",
    .errUsernamePassword = u"Saisissez un nom d’utilisateur et un mot de passe.",
    .errPlaylistRemoved = u"Cette playlist a été supprimée.",
    .errUsername = u"Saisissez un nom d’utilisateur.",
    .errPlaylistPassword = u"Saisissez le mot de passe de cette playlist.",
    .errLocalCatalog = u"Impossible de mettre à jour le catalogue local. Vérifiez l’espace de stockage de l’appareil.",
    .errUnlockCredentials = u"Impossible de déverrouiller les identifiants. Modifiez cette playlist et saisissez à nouveau le mot de passe.",
    .errPlaylistName = u"Saisissez un nom de playlist de 1 à 80 caractères.",
    .errSecureConnection = u"Impossible d’établir une connexion sécurisée avec le fournisseur.",
    .errGuideEntities = u"Les entités internes du guide ne sont pas prises en charge.",
    .errGuideFormat = u"Format de guide non pris en charge.",
    .errGuideIncomplete = u"Le guide du fournisseur est incomplet.",
    .errGuideRedirect = u"Le guide a redirigé vers un autre serveur. Saisissez l’URL finale du serveur du fournisseur.",
    .errGuideUnavailable = u"Le guide du fournisseur n’est pas disponible.",
    .errGuideFallback = u"Guide indisponible. Les informations du guide déjà téléchargées et le direct restent disponibles.",
    .errEmail = u"Saisissez une adresse e-mail valide.",
    .errCodeMissing = u"Saisissez le code reçu par e-mail.",
    .errRequestCode = u"Demandez un nouveau code.",
    .errWrongPassphrase = u"Cette phrase secrète est incorrecte.",
    .errSyncFailed = u"Échec de la synchronisation. Une nouvelle tentative aura lieu automatiquement.",
    .errProfileName = u"Saisissez un nom de profil.",
    .errProfileNameLength = u"Utilisez 30 caractères au maximum.",
    .errControlCharacters = u"Utilisez un nom sans caractères de contrôle.",
    .errAvatar = u"Choisissez un avatar valide.",
    .errReadProfiles = u"Impossible de lire les profils locaux. Redémarrez l’application pour réessayer.",
    .errReadActivePlaylist = u"Impossible de lire la playlist active. Veuillez la sélectionner à nouveau.",
    .errRefreshPlaylists = u"Impossible d’actualiser les playlists. Essayez une actualisation manuelle.",
    .errSaveChanges = u"Impossible d’enregistrer vos modifications. Veuillez réessayer.",
    .errChannelGone = u"Cette chaîne ne figure plus dans la playlist.",
    .errDetails = u"Impossible de charger les détails. Le contenu enregistré reste disponible.",
    .errRefreshPlaylist = u"Impossible d’actualiser la playlist.",
    .errClearCatalog = u"Impossible de vider le catalogue enregistré.",
    .errSaveSort = u"Impossible d’enregistrer l’ordre de tri. Vérifiez l’espace de stockage de l’appareil.",
    .errSavePlayback = u"Impossible d’enregistrer les réglages de lecture. Vérifiez l’espace de stockage de l’appareil.",
    .errSaveProgress = u"Impossible d’enregistrer la progression de lecture. Vérifiez l’espace de stockage de l’appareil.",
    .errQueueDownload = u"Impossible d’ajouter le téléchargement à la file d’attente. Vérifiez l’espace de stockage de l’appareil.",
    .errDownloadGone = u"Ce téléchargement n’est plus sur cet appareil.",
    .errTitleGone = u"Le fournisseur ne propose plus ce titre.",
    .errSaveFile = u"Impossible d’enregistrer le fichier. Vérifiez l’espace de stockage de l’appareil.",
    .errProviderBusy = u"Le fournisseur est occupé. Nouvelle tentative sous peu.",
    .errErrorPage = u"Le fournisseur a renvoyé une page d’erreur au lieu de la vidéo.",
    .errConnectionLost = u"Connexion perdue. Le téléchargement reprendra dès que possible.",
    .errDownloadStopped = u"Le téléchargement s’est arrêté de façon inattendue. Réessayez.",
    .avatarFaceNames = {u"Avatar robot", u"Avatar robot à dôme", u"Avatar robots jumeaux", u"Avatar robot télé",
                        u"Avatar astronaute", u"Avatar robot bourgeon", u"Avatar chat", u"Avatar renard",
                        u"Avatar hibou", u"Avatar ours", u"Avatar lapin", u"Avatar panda", u"Avatar manchot",
                        u"Avatar grenouille", u"Avatar koala", u"Avatar chiot"},
    .avatarColorNames = {u"Indigo", u"Bleu canard", u"Framboise", u"Ambre", u"Ardoise", u"Forêt", u"Prune", u"Océan"},
    .monthsShort = {u"janv.", u"févr.", u"mars", u"avr.", u"mai", u"juin", u"juil.", u"août", u"sept.", u"oct.",
                    u"nov.", u"déc."},
    .libraryNames = {.LIVE = u"TV en direct", .MOVIES = u"Films", .SERIES = u"Séries"},
    .trackLanguageNames = {.ar = u"Arabe", .bg = u"Bulgare", .bn = u"Bengali", .bs = u"Bosniaque", .ca = u"Catalan",
                           .cs = u"Tchèque", .da = u"Danois", .de = u"Allemand", .el = u"Grec", .en = u"Anglais",
                           .es = u"Espagnol", .et = u"Estonien", .fa = u"Persan", .fi = u"Finnois", .fr = u"Français",
                           .he = u"Hébreu", .hi = u"Hindi", .hr = u"Croate", .hu = u"Hongrois", .id = u"Indonésien",
                           .it = u"Italien", .ja = u"Japonais", .ko = u"Coréen", .ku = u"Kurde", .lt = u"Lituanien",
                           .lv = u"Letton", .mk = u"Macédonien", .ms = u"Malais", .nl = u"Néerlandais",
                           .no = u"Norvégien", .nb = u"Norvégien bokmål", .pa = u"Pendjabi", .pl = u"Polonais",
                           .pt = u"Portugais", .ro = u"Roumain", .ru = u"Russe", .sk = u"Slovaque", .sl = u"Slovène",
                           .sq = u"Albanais", .sr = u"Serbe", .sv = u"Suédois", .ta = u"Tamoul", .te = u"Télougou",
                           .th = u"Thaï", .tr = u"Turc", .uk = u"Ukrainien", .ur = u"Ourdou", .vi = u"Vietnamien",
                           .zh = u"Chinois"},
    .dateTimeLabel = en::dateTimeLabel,
    .errDownloadRefused = [](int status) {
        // The status goes through number() like every other integer in this file. For example,
        // status 403 gives "Le fournisseur a refusé le téléchargement (HTTP 403). Un autre
        // appareil utilise peut-être la connexion."
        return u"Le fournisseur a refusé le téléchargement (HTTP "_s + number(status)
            + u"). Un autre appareil utilise peut-être la connexion."_s;
    },
    .errPassphraseLength = [] { return u"Utilisez au moins 8 caractères."_s; },
    .errProviderHttp = [](int status) {
        // The closing period is appended as a single character, not a string. For example, status
        // 502 gives "Le fournisseur a renvoyé une erreur HTTP 502."
        return u"Le fournisseur a renvoyé une erreur HTTP "_s + number(status) + u'.';
    },
    .errRequestLimit = [](int status, int wait) {
        // Two numbers go in: the HTTP status inside the parentheses and the wait through
        // seconds(). For example, status 429 and wait 30 give "…atteinte (HTTP 429). Import
        // interrompu ; réessayez dans ", then seconds(30), then a period. The semicolon is held to
        // "interrompu" by a no-break space.
        return u"Limite de requêtes du fournisseur atteinte (HTTP "_s + number(status)
            + u"). Import interrompu\u00A0; réessayez dans "_s + seconds(wait) + u'.';
    },
    .errRequestsPaused = [](int wait) {
        // Uses the same wait wording as errRequestLimit but has no status code. The phrase from
        // seconds(wait) and a single-character period end the second sentence.
        return u"Les requêtes vers le fournisseur sont suspendues. Réessayez dans "_s + seconds(wait) + u'.';
    },
    .startupElapsed = [](int count) { return number(count) + u"\u00A0s"_s; },
};

constexpr ScreenStrings screenTable{
    .whoIsWatching = u"Qui regarde ?",
    .profilesTagline = u"Vos favoris. Chaque histoire, là où vous l’avez laissée.",
    .addProfile = u"Ajouter un profil",
    .profilesStayLocal = u"Les profils et les playlists restent sur cet ordinateur.",
    .disclaimerTitle = u"OLVA est uniquement un lecteur",
    .disclaimerNoContent = u"OLVA ne fournit, ne distribue, n’héberge, ne vend ni ne recommande aucun contenu. Il n’est livré avec aucune chaîne, aucun film, aucune série ni aucune playlist, et n’a aucun lien avec un quelconque fournisseur.",
    .disclaimerResponsibility = u"Vous ajoutez des playlists provenant de services auxquels vous êtes déjà abonné. Vous êtes seul responsable du contenu que vous chargez et lisez, ainsi que du droit de le regarder.",
    .disclaimerTerms = u"Conditions d’utilisation : " OLVA_TERMS_ADDRESS,
    .disclaimerAccept = u"J’ai compris et j’accepte",
    .about = u"À propos",
    .aboutTitle = u"À propos d’OLVA",
    .syncLabel = u"Synchronisation",
    .syncTitle = u"Synchronisez vos appareils",
    .syncIntro = u"Connectez-vous avec votre adresse e-mail sur chaque ordinateur, téléviseur et téléphone équipé d’OLVA pour partager playlists, profils, historique, favoris et réglages de lecture.",
    .syncPrivacy = u"Les identifiants des playlists sont chiffrés de bout en bout avec une phrase secrète que vous seul connaissez. Chaque appareil télécharge les catalogues directement auprès de votre fournisseur.",
    .syncEmail = u"Adresse e-mail",
    .syncEmailCode = u"M’envoyer un code par e-mail",
    .syncSending = u"Envoi…",
    .syncCodeTitle = u"Saisissez votre code",
    .syncCodeHint = u"Code reçu par e-mail",
    .syncVerify = u"Se connecter",
    .syncSigningIn = u"Connexion…",
    .syncChangeEmail = u"Utiliser une autre adresse e-mail",
    .syncResendCode = u"Envoyer un nouveau code",
    .syncCreateTitle = u"Créez une phrase secrète de synchronisation",
    .syncCreateHint = u"Elle chiffre les identifiants de vos playlists avant qu’ils ne quittent cet ordinateur. Vous la saisirez une fois sur chaque nouvel appareil. Elle ne peut pas être récupérée : conservez-la en lieu sûr.",
    .syncEnterTitle = u"Saisissez votre phrase secrète de synchronisation",
    .syncEnterHint = u"Il s’agit de la phrase secrète créée lors de la première activation de la synchronisation.",
    .syncPassphrase = u"Phrase secrète",
    .syncPassphraseRepeat = u"Confirmer la phrase secrète",
    .syncPassphraseMismatch = u"Les phrases secrètes ne correspondent pas.",
    .syncUnlock = u"Déverrouiller",
    .syncCreate = u"Créer la phrase secrète",
    .syncUnlocking = u"Déverrouillage… cela peut prendre quelques secondes",
    .syncForgot = u"Phrase secrète oubliée",
    .syncForgotTitle = u"Effacer les données synchronisées ?",
    .syncForgotBody = u"Sans la phrase secrète, les identifiants de playlists synchronisés sont illisibles. L’effacement supprime tout ce qui est stocké dans votre compte. Les données de vos appareils sont conservées, et cet ordinateur renvoie ses données avec une nouvelle phrase secrète.",
    .syncErase = u"Effacer et recommencer",
    .pairPhoneTitle = u"Connectez-vous avec votre téléphone",
    .pairPhoneScan = u"Scannez le code avec l’appareil photo de votre téléphone.",
    .pairPhoneWaiting = u"En attente de votre téléphone…",
    .pairPhoneSigningIn = u"Connexion…",
    .pairPhoneExpired = u"Le code a expiré ; en voici un nouveau.",
    .pairPhoneCancelled = u"La connexion a été annulée sur le téléphone. Voici un nouveau code.",
    .pairPhoneFailed = u"Cette connexion n’a pas abouti. Voici un nouveau code.",
    .pairPhoneOffline = u"Impossible de joindre OLVA. Nouvelle tentative…",
    .pairUseEmail = u"Utiliser plutôt l’e-mail",
    .pairQrLabel = u"Code QR pour vous connecter avec votre téléphone",
    .syncCheckingAccount = u"Vérification de votre compte…",
    .syncOnTitle = u"La synchronisation est activée",
    .syncNever = u"Pas encore synchronisé",
    .syncInProgress = u"Synchronisation…",
    .syncNow = u"Synchroniser maintenant",
    .syncSignOut = u"Se déconnecter",
    .syncSignOutTitle = u"Arrêter la synchronisation sur cet ordinateur ?",
    .syncSignOutBody = u"Les profils, playlists et l’historique restent sur cet ordinateur et dans votre compte. Les modifications ne sont plus synchronisées tant que vous ne vous reconnectez pas.",
    .profiles = u"Profils",
    .profileName = u"Nom du profil",
    .createAProfile = u"Créer un profil",
    .editProfile = u"Modifier le profil",
    .edit = u"Modifier",
    .cancel = u"Annuler",
    .save = u"Enregistrer",
    .saving = u"Enregistrement…",
    .deleteProfile = u"Supprimer le profil",
    .deleteProfileBody = u"La progression de lecture de ce profil sera aussi supprimée. Les playlists partagées sont conservées.",
    .delete_ = u"Supprimer",
    .keepProfile = u"Conserver le profil",
    .avatarFace = u"Visage",
    .avatarBackground = u"Arrière-plan",
    .avatarAnyBackground = u"Chaque visage va avec n’importe quelle couleur d’arrière-plan.",
    .addFirstPlaylist = u"Ajoutez votre première playlist",
    .actionAddPlaylist = u"Ajouter une playlist",
    .homeEmptyFooter = u"Les playlists sont partagées par tous les profils de cet ordinateur.",
    .chooseAPlaylist = u"Choisissez une playlist",
    .managePlaylists = u"Gérer les playlists",
    .liveMoviesSeries = u"Direct · Films · Séries",
    .refreshing = u"Actualisation…",
    .homeContinue = u"Reprendre la lecture",
    .homeFavorites = u"Favoris",
    .homeRecent = u"Vus récemment",
    .undo = u"Annuler",
    .switchProfile = u"Changer de profil",
    .home = u"Accueil",
    .discardTitle = u"Abandonner votre saisie ?",
    .discardBody = u"Si vous quittez maintenant, les modifications apportées sur cet écran seront perdues.",
    .discard = u"Abandonner",
    .keepEditing = u"Continuer la modification",
    .back = u"Retour",
    .menuAddPlaylist = u"Ajouter une playlist",
    .yourPlaylists = u"Vos playlists",
    .sharedByEveryProfile = u"Partagées par tous les profils de cet ordinateur. Les catalogues sont actualisés chaque jour tant qu’OLVA est ouvert, et chaque fois que vous y revenez.",
    .addXtreamProvider = u"Ajoutez votre fournisseur Xtream pour parcourir la TV en direct, les films et les séries.",
    .refresh = u"Actualiser",
    .remove = u"Retirer",
    .removePlaylistBody = u"Le catalogue enregistré, ses téléchargements et sa progression de lecture seront supprimés pour tous les profils.",
    .playlists = u"Playlists",
    .playlistActive = u"Playlist active",
    .playlistMakeActive = u"Activer",
    .playlistBrowse = u"Parcourir la playlist",
    .refreshingCatalog = u"Actualisation du catalogue…",
    .noSuccessfulRefresh = u"Aucune actualisation réussie pour le moment",
    .clearAndRetry = u"Vider et réessayer",
    .moreActions = u"Plus",
    .clearPlaylistBody = u"Le catalogue enregistré et le guide des programmes de la playlist sont supprimés puis téléchargés à nouveau. L’historique et les favoris sont conservés.",
    .connectYourPlaylist = u"Connectez votre playlist",
    .connectHint = u"Utilisez l’adresse de votre serveur Xtream ou l’URL de playlist get.php, avec les identifiants de votre compte.",
    .editPlaylist = u"Modifier la playlist",
    .editPlaylistHint = u"Si vous changez de serveur ou de compte, la connexion est d’abord vérifiée, puis le catalogue est actualisé.",
    .credentialsNote = u"Les identifiants sont chiffrés sur cet ordinateur. Avec la synchronisation, ils parviennent à vos autres appareils chiffrés de bout en bout. La playlist est partagée par tous les profils.",
    .playlistName = u"Nom de la playlist",
    .serverUrl = u"URL du serveur / de la liste",
    .playlistType = u"Type de playlist",
    .typeXtream = u"Compte Xtream",
    .typeM3uLink = u"Lien M3U",
    .typeM3uFile = u"Fichier M3U",
    .m3uLink = u"Lien M3U",
    .m3uHint = u"Collez le lien M3U ou M3U8 fourni par votre fournisseur.",
    .chooseFile = u"Choisir un fichier",
    .replaceFile = u"Remplacer le fichier",
    .noFileChosen = u"Aucun fichier choisi",
    .username = u"Nom d’utilisateur",
    .password = u"Mot de passe",
    .leaveBlankToKeepPassword = u"Laissez vide pour conserver le mot de passe actuel",
    .allowHttp = u"Autoriser HTTP pour ce fournisseur (connexion non chiffrée)",
    .connectPlaylist = u"Connecter la playlist",
    .saveChanges = u"Enregistrer les modifications",
    .syncPaused = u"Import en pause",
    .couldNotFinishSync = u"Impossible de terminer l’import",
    .syncCancelled = u"Import annulé",
    .syncingPlaylist = u"Import de la playlist",
    .checkingAccount = u"Vérification de votre compte fournisseur…",
    .librariesReady = u"Vos bibliothèques sont prêtes.",
    .importCouldNotFinish = u"L’import n’a pas pu se terminer.",
    .libraryStateImported = u"Importée",
    .libraryStateImporting = u"Import…",
    .libraryStateWaiting = u"En attente",
    .libraryStatePaused = u"En pause",
    .libraryStateFailed = u"Échec",
    .libraryStateNotStarted = u"Non commencée",
    .libraryStateCancelled = u"Annulée",
    .playlistSavedRefreshLater = u"Votre playlist est enregistrée. Vous pourrez l’actualiser depuis Playlists quand le fournisseur sera prêt.",
    .backToPlaylists = u"Retour aux playlists",
    .syncTakesMoment = u"Cela peut prendre un moment. Vos bibliothèques seront enregistrées pour une navigation rapide.",
    .tmdbNotEndorsed = u"Ce produit utilise l’API TMDB, mais n’est ni approuvé ni certifié par TMDB.",
    .categories = u"Catégories",
    .findAChannel = u"Trouver une chaîne",
    .browserHistory = u"Historique",
    .browserHistoryEmpty = u"Aucun élément regardé dans cette bibliothèque pour le moment.",
    .browserFavoritesEmpty = u"Aucun favori dans cette bibliothèque pour le moment.",
    .browserFavoritesHelp = u"Ouvrez un titre et choisissez Ajouter aux favoris pour le retrouver ici.",
    .browserHistoryHelp = u"Les titres que vous lisez dans cette bibliothèque apparaissent ici.",
    .browserSearchHelp = u"Essayez une autre recherche ou choisissez une autre catégorie.",
    .couldNotReadLibrary = u"Impossible de lire cette bibliothèque.",
    .tryAgainLibrary = u"Réessayez. Si le problème persiste, actualisez cette playlist depuis Playlists.",
    .retry = u"Réessayer",
    .startupSlow = u"Cela prend plus de temps que d’habitude. Si rien ne change, réessayez.",
    .liveTv = u"TV en direct",
    .refreshGuide = u"Actualiser le guide",
    .selectChannelHint = u"Sélectionnez une chaîne pour la regarder.",
    .previewHint = u"Cliquez sur une chaîne pour la prévisualiser ici.",
    .previewAgainHint = u"Cliquez à nouveau pour ouvrir le lecteur complet.",
    .previewFailed = u"Impossible de prévisualiser cette chaîne.",
    .downloadingProgrammes = u"Téléchargement des informations sur les programmes…",
    .noGuideCached = u"Aucun guide n’est encore enregistré. Les chaînes restent lisibles.",
    .guideNowMissing = u"En ce moment · Aucune information sur le programme",
    .guideNextMissing = u"Ensuite · Aucune information sur le programme",
    .kindMovie = u"Film",
    .kindSeries = u"Série",
    .kindEpisode = u"Épisode",
    .kindLive = u"Chaîne en direct",
    .overview = u"Synopsis",
    .keyCrew = u"Équipe principale",
    .topBilledCast = u"Têtes d’affiche",
    .similarTitles = u"Titres similaires",
    .youMayAlsoLike = u"Vous aimerez aussi",
    .seeAll = u"Tout voir",
    .personAll = u"Tout",
    .personLoading = u"Recherche des titres dans cette playlist…",
    .personEmptyHint = u"Les titres sont retrouvés par leur nom et leur année : un titre nommé autrement par votre fournisseur peut donc manquer.",
    .personMissing = u"TMDB ne dispose d’aucune information sur cette personne.",
    .search = u"Rechercher",
    .searchPlaceholder = u"Rechercher des chaînes, titres, genres ou personnes",
    .searchNoResultsHint = u"Essayez une autre orthographe ou moins de lettres.",
    .searchPeople = u"Personnes",
    .searchChannels = u"Chaînes",
    .searchPeopleError = u"Impossible de rechercher des personnes.",
    .searchPeopleLoading = u"Recherche de personnes…",
    .viewOnTmdb = u"Voir sur TMDB",
    .play = u"Lire",
    .startOver = u"Reprendre au début",
    .resume = u"Reprendre",
    .addFavorite = u"Ajouter aux favoris",
    .trailer = u"Bande-annonce",
    .removeFavorite = u"Retirer des favoris",
    .refreshDetails = u"Actualiser les détails",
    .fetchingTmdb = u"Récupération des informations sur TMDB…",
    .informationFromTmdb = u"Informations fournies par TMDB",
    .detailsErrorTitle = u"Impossible d’actualiser les détails",
    .episodes = u"Épisodes",
    .noCachedEpisodes = u"Aucun épisode enregistré pour le moment. Actualisez les détails pour réessayer.",
    .watched = u"Vu",
    .inProgress = u"En cours",
    .playlistUnavailable = u"Cette playlist n’est plus disponible.",
    .itemUnavailable = u"Cet élément n’est pas disponible dans le catalogue actuel.",
    .backToFilm = u"Retour",
    .seekBack10 = u"Reculer de 10 secondes",
    .seekForward10 = u"Avancer de 10 secondes",
    .playbackPosition = u"Position de lecture",
    .nextEpisode = u"Épisode suivant",
    .previousEpisode = u"Épisode précédent",
    .previousChannel = u"Chaîne précédente",
    .nextChannel = u"Chaîne suivante",
    .audio = u"Son",
    .subtitles = u"Sous-titres",
    .aspect = u"Format d’image",
    .speed = u"Vitesse",
    .done = u"OK",
    .liveSeekingUnavailable = u"DIRECT · Avance et retour impossibles",
    .timelineUnavailable = u"Barre de progression indisponible",
    .restart = u"Recommencer",
    .pause = u"Pause",
    .automatic = u"Automatique",
    .off = u"Désactivé",
    .playbackFailed = u"Échec de la lecture",
    .streamFailed = u"Impossible de lire ce flux. Vérifiez votre connexion et réessayez.",
    .playingOffline = u"Lecture depuis cet ordinateur",
    .fullscreen = u"Plein écran",
    .exitFullscreen = u"Quitter le plein écran",
    .loading = u"Chargement",
    .showPassword = u"Afficher le mot de passe",
    .hidePassword = u"Masquer le mot de passe",
    .clearText = u"Effacer le texte",
    .close = u"Fermer",
    .dismiss = u"Ignorer",
    .storageFailed = u"Impossible d’ouvrir le stockage d’OLVA sur cet ordinateur. Vérifiez que le disque n’est pas plein, puis redémarrez OLVA.",
    .downloads = u"Téléchargements",
    .downloadsSubtitle = u"Partagés par tous les profils de cet ordinateur. Les téléchargements continuent tant qu’OLVA est ouvert.",
    .downloadsTabMovies = u"Films",
    .downloadsTabSeries = u"Séries",
    .downloadsTabQueue = u"File d’attente",
    .downloadsPauseAll = u"Tout mettre en pause",
    .downloadsResumeAll = u"Tout reprendre",
    .downloadsUpNext = u"À suivre",
    .downloadsNeedsAttention = u"En pause et en échec",
    .downloadsDownloading = u"En cours de téléchargement",
    .downloadsEmptyMovies = u"Aucun film téléchargé pour le moment",
    .downloadsEmptyMoviesHint = u"Ouvrez un film et choisissez Télécharger pour le regarder sans connexion.",
    .downloadsEmptySeries = u"Aucune série téléchargée pour le moment",
    .downloadsEmptySeriesHint = u"Ouvrez une série pour télécharger une saison ou des épisodes à l’unité.",
    .downloadsEmptyQueue = u"Aucun téléchargement en cours",
    .downloadsEmptyQueueHint = u"Les téléchargements se font un par un, car la plupart des fournisseurs n’autorisent qu’une seule connexion.",
    .downloadsSeriesWatched = u"Tout a été regardé",
    .downloadsSeriesReady = u"Prête à regarder",
    .downloadAction = u"Télécharger",
    .downloadQueuedPlain = u"En file d’attente",
    .downloadDownloadingPlain = u"Téléchargement…",
    .downloadPausedPlain = u"En pause",
    .downloadWaitingPlayback = u"En pause pendant la lecture",
    .downloadWaitingProvider = u"Fournisseur occupé · nouvelle tentative",
    .downloadWaitingRetry = u"Connexion perdue · nouvelle tentative",
    .downloadFailed = u"Échec · Réessayer",
    .downloadDone = u"Téléchargé",
    .downloadAllEpisodes = u"Télécharger tous les épisodes",
    .downloadAllDone = u"Tous les épisodes sont téléchargés",
    .downloadHint = u"Les téléchargements attendent dans une file et utilisent une seule connexion à la fois.",
    .downloadRemove = u"Supprimer le téléchargement",
    .downloadRemoveTitle = u"Supprimer ce téléchargement ?",
    .downloadRemoveMessage = u"Le fichier est supprimé de cet ordinateur. La progression de lecture est conservée.",
    .downloadRemoveAll = u"Supprimer tous les épisodes",
    .downloadRemoveAllMessage = u"Tous les épisodes téléchargés de cette série sont supprimés. La progression de lecture est conservée.",
    .downloadCancel = u"Annuler le téléchargement",
    .downloadCancelTitle = u"Annuler ce téléchargement ?",
    .downloadCancelMessage = u"La partie déjà téléchargée est supprimée de cet ordinateur.",
    .downloadKeep = u"Conserver",
    .downloadMoveTop = u"Télécharger ensuite",
    .downloadPause = u"Mettre le téléchargement en pause",
    .downloadResume = u"Reprendre le téléchargement",
    .downloadedEyebrow = u"Téléchargé",
    .downloadedSeriesEyebrow = u"Série téléchargée",
    .sort = u"Trier",
    .sortCategories = u"Catégories",
    .sortReset = u"Réinitialiser",
    .settingsTitle = u"Réglages",
    .settingsSorting = u"Tri",
    .settingsSortNote = u"Si une playlist ne prend pas en charge un tri, l’ordre du fournisseur s’applique.",
    .settingsResetSorting = u"Tout rétablir sur l’ordre du fournisseur",
    .settingsGeneral = u"Général",
    .settingsPlayback = u"Lecture",
    .settingsDisplay = u"Affichage",
    .posterSize = u"Taille des affiches",
    .posterSizeNote = u"S’applique aux films et aux séries de ce profil. Avec la synchronisation, ce réglage suit le profil sur vos autres appareils.",
    .autoplayNext = u"Lecture automatique de l’épisode suivant",
    .autoplayOn = u"Activé",
    .autoplayOnDetail = u"L’épisode suivant démarre après un compte à rebours de 5 secondes que vous pouvez annuler",
    .autoplayOffDetail = u"La lecture s’arrête et revient à la liste des épisodes",
    .controlBar = u"Barre de commandes",
    .controlBarDefault = u"Par défaut",
    .controlBarDefaultDetail = u"Reprendre au début, Précédent et Suivant à droite",
    .controlBarSwapped = u"Inversée",
    .controlBarSwappedDetail = u"Reprendre au début, Précédent et Suivant à gauche",
    .upNext = u"À suivre",
    .playNow = u"Lire maintenant",
    .playNextEpisode = u"Lire l’épisode suivant",
    .playlistFallbackName = u"Votre playlist",
    .language = u"Langue",
    .languageDevice = u"Langue de l’appareil",
    .languageNote = u"S’applique à ce profil sur chaque appareil avec lequel il est synchronisé.",
    .libraryTabs = {.LIVE = u"Direct", .MOVIES = u"Films", .SERIES = u"Séries"},
    .libraryNouns = {.LIVE = u"chaînes", .MOVIES = u"films", .SERIES = u"séries"},
    .sortTitle = {.LIVE = u"Trier la TV en direct", .MOVIES = u"Trier les films", .SERIES = u"Trier les séries"},
    .sortTitles = {.LIVE = u"Chaînes d’une catégorie", .MOVIES = u"Films d’une catégorie",
                   .SERIES = u"Séries d’une catégorie"},
    .sortTitlesShort = {.LIVE = u"Chaînes", .MOVIES = u"Films", .SERIES = u"Séries"},
    .sortRemembered = {.LIVE = u"Mémorisé pour la TV en direct sur ce profil",
                       .MOVIES = u"Mémorisé pour les films sur ce profil",
                       .SERIES = u"Mémorisé pour les séries sur ce profil"},
    .posterSizeNames = {.smaller = u"Plus petites", .standard = u"Par défaut", .larger = u"Plus grandes",
                        .largest = u"Les plus grandes"},
    .posterSizeDetails = {.smaller = u"Plus de titres par rangée",
                          .standard = u"Adaptées à cet écran",
                          .larger = u"Moins d’affiches, plus grandes, avec des titres plus grands",
                          .largest = u"Les plus grandes affiches et les plus grands titres, pour regarder de loin"},
    .aspectNames = {.FIT = u"Ajuster", .CROP = u"Remplir / rogner", .STRETCH = u"Étirer", .WIDE = u"16:9",
                    .CLASSIC = u"4:3"},
    .allEpisodesCount = [](int count) { return u"Tous ("_s + number(count) + u')'; },
    .allLibrary = [](Library library) { return capitalised(everything(library)); },
    .aspectLabel = [](const QString& aspect) { return u"Format d’image\u00A0: "_s + aspect; },
    .avatarBackgroundNamed = [](const QString& colour) { return u"Arrière-plan "_s + colour; },
    .avatarSummary = en::avatarSummary,
    .avatarThemeAnimals = [](int count) { return u"Animaux ("_s + number(count) + u')'; },
    .avatarThemeRobots = en::avatarThemeRobots,
    .clearPlaylistTitle = [](const QString& name) {
        // The name is inserted as given. For example, "Salon" gives "Effacer les données
        // enregistrées de Salon ?", where a no-break space holds the question mark to the name.
        return u"Effacer les données enregistrées de "_s + name + u"\u00A0?"_s;
    },
    .crewRole = [](const QString& job) { return table_helpers::translatedName(job, crewRoles); },
    .deleteProfileName = [](const QString& name) { return u"Supprimer "_s + name + u"\u00A0?"_s; },
    .downloadDownloading = [](int value) { return u"Téléchargement\u00A0: "_s + percent(value); },
    .downloadEpisodeMeta = [](int season, int episode, const QString& size) {
        // Builds the compact episode line for the downloads list. For example, season 2, episode 5
        // and size "1,4 Go" give "S2 · É5 · 1,4 Go". The size arrives already formatted and is
        // appended untouched.
        return u"S"_s + number(season) + u" · É"_s + number(episode) + u" · "_s + size;
    },
    .downloadMovieMeta = [](const QString& size) { return u"Film · "_s + size; },
    .downloadPaused = [](int value) { return u"En pause · "_s + percent(value); },
    .downloadProgressBytes = [](const QString& done, const QString& total, const QString& speed) {
        // Appends "/s" itself, so the speed argument must come without a per-second unit. For
        // example, "300 Mo", "1,4 Go" and "2 Mo" give "300 Mo sur 1,4 Go · 2 Mo/s".
        return done + u" sur "_s + total + u" · "_s + speed + u"/s"_s;
    },
    .downloadProgressBytesPlain = [](const QString& done) { return done + u" téléchargés"_s; },
    .downloadQueued = [](int position) { return u"En attente · "_s + number(position); },
    .downloadRemoveAllTitle = [](const QString& title) {
        // Builds the confirmation question for removing every downloaded episode of a series. For
        // example, the title "La Maison" gives "Supprimer La Maison de cet ordinateur ?", with a
        // no-break space before the question mark.
        return u"Supprimer "_s + title + u" de cet ordinateur\u00A0?"_s;
    },
    .downloadSeason = [](int season) { return u"Télécharger la saison "_s + number(season); },
    .downloadSeasonDone = [](int season) { return u"Saison "_s + number(season) + u" téléchargée"_s; },
    .downloadSeasonProgress = [](int done, int total) {
        // Counts episodes of a season, not bytes. For example, done 3 and total 10 give
        // "Téléchargement : 3 sur 10".
        return u"Téléchargement\u00A0: "_s + number(done) + u" sur "_s + number(total);
    },
    .downloadsEpisodes = [](int count) { return plural::french(count, u"épisode"_s, u"épisodes"_s); },
    .downloadsSeriesPending = [](int count) { return number(count) + u" en cours de téléchargement"_s; },
    .downloadsStorage = [](const QString& size) { return u"Les téléchargements d’OLVA occupent "_s + size; },
    .episodeCode = [](int season, int episode) { return u"S"_s + number(season) + u" É"_s + number(episode); },
    .guideNext = [](const QString& start, const QString& title) { return u"Ensuite · "_s + start + u" · "_s + title; },
    .guideNow = [](const QString& start, const QString& end, const QString& title) {
        // Joins the start and end times with an en dash and no spaces, then adds the title after a
        // middle dot. For example, start "20:00", end "21:00" and title "Journal" give "En ce
        // moment · 20:00–21:00 · Journal".
        return u"En ce moment · "_s + start + u'–' + end + u" · "_s + title;
    },
    .importCounts = [](int done, int total, int items) {
        // The library noun and its participle agree with total, not done, because they follow "sur
        // total". For example, done 2 and total 3 give "2 sur 3 bibliothèques importées · ". The
        // singular wording is picked only when plural::isSingularFrench(total) is true. The item
        // count then goes through plural::french with élément/éléments, and " au catalogue" ends
        // the text.
        return number(done) + u" sur "_s + number(total)
            + (plural::isSingularFrench(total) ? u" bibliothèque importée · "_s : u" bibliothèques importées · "_s)
            + plural::french(items, u"élément"_s, u"éléments"_s) + u" au catalogue"_s;
    },
    .importingLibrary = [](Library library) { return u"Import "_s + ofLibrary(library) + u'…'; },
    .languageDeviceDetail = [](const QString& language) {
        // The device language name is lowered when languageInSentence lists it. For example,
        // "Français" gives "Suit la langue de cet appareil (actuellement français)", while
        // "English" keeps its capital.
        return u"Suit la langue de cet appareil (actuellement "_s + languageInSentence(language) + u')';
    },
    .lastRefreshed = [](const QString& when) { return u"Dernière actualisation\u00A0: "_s + when; },
    .minutesLeft = [](int minutes) { return u"Il reste "_s + number(minutes) + u" min"_s; },
    .moreFrom = [](const QString& name) { return u"Autres titres de "_s + name; },
    .moreOptions = [](const QString& title) { return u"Plus d’options pour "_s + title; },
    .moreWith = [](const QString& name) { return u"Autres titres avec "_s + name; },
    .nextEpisodeTitle = [](const QString& title) { return u"Épisode suivant · "_s + title; },
    .noCategoryResults = [](Library library) { return nothingFound(library); },
    .pairPhoneVisit = [](const QString& address) {
        // The address is inserted exactly as passed. The sentence ends with "saisissez ce code", a
        // no-break space and a colon, because it introduces a code rather than closing a thought.
        return u"Ou rendez-vous sur "_s + address
            + u" depuis n’importe quel téléphone ou ordinateur et saisissez ce code\u00A0:"_s;
    },
    .personDepartment = [](const QString& department) {
        // Looks the department up in the departments array, so "Writing" gives "Écriture" and
        // "Production" stays "Production".
        return table_helpers::translatedName(department, departments);
    },
    .personEmpty = [](const QString& name) {
        // Places the name between "Aucun titre de " and " ne figure dans cette playlist" without
        // changing it.
        return u"Aucun titre de "_s + name + u" ne figure dans cette playlist"_s;
    },
    .personTitlesCount = [](int count, const QString& playlist) {
        // Puts the count phrase from plural::french (titre/titres) in front of " dans " and the
        // playlist name. For example, with playlist "Salon" the text ends in " dans Salon".
        return plural::french(count, u"titre"_s, u"titres"_s) + u" dans "_s + playlist;
    },
    .personTitlesLabel = [](const QString& name) { return name + u"\u00A0: titres de cette playlist"_s; },
    .playEpisode = [](const QString& episode) { return u"Lire "_s + episode; },
    .playbackAllEpisodes = [](int count) { return u"Tous ("_s + number(count) + u')'; },
    .playbackCurrentSeason = [](int season, int count) {
        // Gives the season number, then the episode count in parentheses. For example, season 2
        // with 10 episodes gives "Saison actuelle 2 (10)".
        return u"Saison actuelle "_s + number(season) + u" ("_s + number(count) + u')';
    },
    .profilesSynced = [](const QString& email) {
        // The email is inserted unchanged, and the sentence closes with a period appended as a
        // single character.
        return u"Les profils, les playlists et l’historique sont synchronisés avec "_s + email + u'.';
    },
    .providerLibrary = [](Library library) { return libraryName(library) + u" · Bibliothèque du fournisseur"_s; },
    .reconnecting = [](int attempt) { return u"Reconnexion… ("_s + number(attempt) + u" sur 5)"_s; },
    .removeFrom = [](const QString& name) { return u"Retirer de «\u00A0"_s + name + u"\u00A0»"_s; },
    .removePlaylistName = [](const QString& name) { return u"Retirer "_s + name + u"\u00A0?"_s; },
    .removedFrom = [](const QString& name) { return u"Retiré de «\u00A0"_s + name + u"\u00A0»"_s; },
    .resumeAt = [](const QString& position) { return u"Reprendre à "_s + position; },
    .resumeEpisode = [](const QString& episode) { return u"Reprendre "_s + episode; },
    .runtimeMinutes = en::runtimeMinutes,
    .searchDirectedBy = [](const QString& name) { return u"Réalisé par "_s + name; },
    .searchGenre = [](const QString& genre) { return u"Genre\u00A0: "_s + genre; },
    .searchHint = [](const QString& playlist) {
        // Only the playlist name varies; the rest of the sentence is fixed. For example, playlist
        // "Salon" gives "Trouvez des chaînes, des films et des séries dans Salon par nom, genre ou
        // distribution, ainsi que des personnes sur TMDB."
        return u"Trouvez des chaînes, des films et des séries dans "_s + playlist
            + u" par nom, genre ou distribution, ainsi que des personnes sur TMDB."_s;
    },
    .searchLibrary = [](Library library) { return u"Rechercher dans "_s + theLibrary(library); },
    .searchNoResults = [](const QString& query, const QString& playlist) {
        // Wraps the query in guillemets with no-break spaces inside them, so neither mark can wrap
        // away from the query. For example, query "abc" and playlist "Salon" give "Aucun résultat
        // pour « abc » dans Salon".
        return u"Aucun résultat pour «\u00A0"_s + query + u"\u00A0» dans "_s + playlist;
    },
    .searchWith = [](const QString& name) { return u"Avec "_s + name; },
    .seasonEpisodesCount = [](int season, int count) {
        // Has the same shape as playbackCurrentSeason without "actuelle". For example, season 3
        // with 8 episodes gives "Saison 3 (8)".
        return u"Saison "_s + number(season) + u" ("_s + number(count) + u')';
    },
    .settingsFor = [](const QString& name) { return u"Pour "_s + name; },
    .showAllLibrary = [](Library library) { return u"Afficher "_s + everything(library); },
    .showGuide = [](const QString& channel) { return u"Afficher le guide de "_s + channel; },
    .speedLabel = [](const QString& speed) { return u"Vitesse\u00A0: "_s + speed + u'×'; },
    .syncCodeSent = [](const QString& email) {
        // The email is shown exactly as the caller passes it, between two fixed sentences.
        return u"Nous avons envoyé un code de connexion à "_s + email + u". Il peut mettre une minute à arriver."_s;
    },
    .syncLastSynced = [](const QString& when) { return u"Dernière synchronisation\u00A0: "_s + when; },
    .syncSignedInAs = [](const QString& email) { return u"Connecté en tant que "_s + email; },
    .toggleFavorite = [](const QString& title) { return u"Ajouter "_s + title + u" aux favoris ou l’en retirer"_s; },
    .trackChannels = [](int count) { return plural::french(count, u"canal"_s, u"canaux"_s); },
    .trackFallback = en::trackFallback,
    .upNextIn = [](int count) { return u"Lecture dans "_s + seconds(count); },
    .watchAs = [](const QString& name) { return u"Regarder en tant que "_s + name; },
};

// Defined after both tables so that it can read table. It looks up the entry for library in
// table.libraryNames and converts it with str(). So providerLibrary shows the same names as
// Strings: MOVIES gives "Films · Bibliothèque du fournisseur".
QString libraryName(Library library)
{
    return table.libraryNames[library].str();
}
}

// Returns the address of the constexpr table, which has static storage duration. The pointer
// therefore stays valid for the whole run and is the same on every call, and the table behind it
// is const.
const Strings* tables::fr()
{
    return &table;
}

// Works like tables::fr() for the screen table: it returns a pointer to a single static constexpr
// object, the same on every call.
const ScreenStrings* screen_tables::fr()
{
    return &screenTable;
}
