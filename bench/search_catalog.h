#pragma once

// The search benchmarks' catalog: the browse catalog's movies and series with genres, cast and
// directors added (names in Latin with accents, Cyrillic, Greek and Arabic), and the 30 queries
// they type one character at a time.

#include "browse_catalog.h"

#include <QByteArray>
#include <random>

// The same catalog with "genre", "cast" and "director" added to every title object.
QByteArray withSearchCredits(const QByteArray& titles, std::mt19937_64& random);

// The browse catalog with credits on its movies and series, the same on every run.
BrowseCatalog searchBenchCatalog();

extern const char* const searchBenchQueries[30];
