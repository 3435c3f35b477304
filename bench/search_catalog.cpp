// The search benchmarks' catalog: credits in five scripts, and the queries they type.

#include "search_catalog.h"

namespace {

// One row per script with eight first names each. The rows are in the same order as lastNames, so
// a person's names come from one script.
const char* const firstNames[][8] = {
    {"Penélope", "Gérard", "Zoë", "João", "Björk", "Łukasz", "Søren", "Chloé"},
    {"Tom", "Meg", "Denzel", "Emma", "Michael", "Sarah", "James", "Olivia"},
    {"Сергей", "Ирина", "Олег", "Наталья", "Фёдор", "Алёна", "Дмитрий", "Юлия"},
    {"Γιώργος", "Μελίνα", "Ειρήνη", "Κώστας", "Ελένη", "Νίκος", "Σοφία", "Άγγελος"},
    {"عمر", "فاتن", "يوسف", "هند", "أحمد", "ليلى", "محمود", "نور"},
};
// Ten last names per row, in the same five-script order as firstNames.
const char* const lastNames[][10] = {
    {"Cruz", "Depardieu", "Müller", "Gonçalves", "Guðmundsdóttir", "Nowak", "Kierkegaard", "Léger", "Álvarez", "Østergaard"},
    {"Hanks", "Ryan", "Washington", "Stone", "Caine", "Walker", "Wilson", "Harper", "Bennett", "Fisher"},
    {"Бодров", "Алфёрова", "Янковский", "Михалков", "Бондарчук", "Гурченко", "Смоктуновский", "Ефремов", "Чурикова", "Табаков"},
    {"Λάνθιμος", "Μερκούρη", "Παππά", "Αγγελόπουλος", "Κακογιάννης", "Βούρος", "Καραμανλής", "Δημητρίου", "Σταύρου", "Οικονόμου"},
    {"الشريف", "حمامة", "شاهين", "رستم", "زكي", "مراد", "عبد العزيز", "حسني", "سعيد", "منصور"},
};
const char* const genres[] = {"Drama", "Comedy", "Thriller", "Action", "Documentary", "Animation", "Crime", "Romance",
                              "Science Fiction", "Horror", "Western", "Family", "Драма", "Κωμωδία", "دراما", "Comédie"};

// Makes three draws: a script from 0 to 4, then a first name from 0 to 7 and a last name from 0 to
// 9 within that script. Draws 2, 0 and 3 give row 2's first first name and fourth last name.
QByteArray creditedPerson(std::mt19937_64& random)
{
    const auto script = random() % 5;
    return QByteArray(firstNames[script][random() % 8]) + ' ' + lastNames[script][random() % 10];
}

} // namespace

// The same catalog with "genre", "cast" and "director" added to every title object.
QByteArray withSearchCredits(const QByteArray& titles, std::mt19937_64& random)
{
    QByteArray out;
    // Reserves half again the input's size for the inserted fields.
    out.reserve(titles.size() + titles.size() / 2);
    const QByteArray anchor = "\"category_id\":";
    qsizetype from = 0;
    // Each occurrence of "category_id": marks one title object. The text up to it is copied, the
    // credits are inserted just before it, and then the anchor itself follows.
    for (qsizetype at = titles.indexOf(anchor); at >= 0; at = titles.indexOf(anchor, from)) {
        out.append(titles.constData() + from, at - from);
        // Joins two of the sixteen genres with ", " or "/"; both draws may pick the same genre.
        const QByteArray genre = QByteArray(genres[random() % 16]) + (random() % 2 ? ", " : "/") + genres[random() % 16];
        const QByteArray cast = creditedPerson(random) + ", " + creditedPerson(random) + ", " + creditedPerson(random);
        out += "\"genre\":\"" + genre + "\",\"cast\":\"" + cast + "\",\"director\":\"" + creditedPerson(random) + "\",";
        from = at;
        out.append(anchor);
        from = at + anchor.size();
    }
    // Copies the tail after the last anchor; input with no anchor comes back unchanged.
    out.append(titles.constData() + from, titles.size() - from);
    return out;
}


// Thirty queries in several scripts, some accented and some typed without accents.
const char* const searchBenchQueries[30] = {
    "amelie", "ÉTÉ", "star w", "الم", "москва", "penelope cruz", "comedy", "the m", "river", "lost",
    "сталкер", "κόσμ", "ελπιδα", "la casa", "der himmel", "cidade", "brat", "harbor", "moon", "frozen",
    "東京", "metro", "mar adentro", "quiet", "secret garden", "les mis", "joao", "θάλασσα", "باب", "gudmundsdottir",
};

BrowseCatalog searchBenchCatalog()
{
    BrowseCatalog catalog = BrowseCatalog::generate();
    // A fixed seed makes the credits the same on every run. Movies draw first, so the series'
    // credits depend on that order.
    std::mt19937_64 random(20261215);
    catalog.movieStreamsJson = withSearchCredits(catalog.movieStreamsJson, random);
    catalog.seriesJson = withSearchCredits(catalog.seriesJson, random);
    return catalog;
}
