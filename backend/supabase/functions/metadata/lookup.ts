// A provider title to one TMDB record: the provider's own TMDB id when it names a record of the
// right kind, else a search by the cleaned title (and its year). A search result is taken only
// when it is clearly the one: a wrong poster is worse than none.
import { cleanTitle, titleKeys, titleYear, withoutQuality } from "../_shared/title_keys.ts";
import { keysOf, mediaOf, releaseDate, yearOf } from "./answers.ts";
import type { Kind } from "./request_checks.ts";
import { tmdbGet, type TmdbObject } from "./tmdb.ts";

export type LookupAnswer = { media: TmdbObject | null; source?: "provider-id" | "search" };

type Search = { query: string; year: number | null };

// What to search for: the most cleaned key with the title's year; for a title ending in a bare
// year-like number ("Blade Runner 2049") also the title with the number and no year.
export function searchesFor(title: string): Search[] {
  const year = titleYear(title);
  const cleaned = titleKeys(cleanTitle(title));
  const searches: Search[] = [];
  if (cleaned.length > 0) searches.push({ query: cleaned[cleaned.length - 1], year });
  const base = withoutQuality(title);
  if (year !== null && !/\((?:19|20)\d{2}\)|\[(?:19|20)\d{2}\]/.test(base)) {
    const whole = titleKeys(base.replace(/\s+/g, " "));
    const last = whole[whole.length - 1];
    if (last && !searches.some((s) => s.query === last)) searches.push({ query: last, year: null });
  }
  return searches;
}

// The confident result: its title (or original title) has the searched key, its year is within
// one of a known year, and without a year it stands out from any namesake.
function confident(results: TmdbObject[], search: Search): TmdbObject | null {
  const named = results.filter((r) => keysOf(r).includes(search.query));
  if (search.year !== null) {
    return named.find((r) => {
      const year = yearOf(releaseDate(r));
      return year !== null && Math.abs(year - search.year!) <= 1;
    }) ?? null;
  }
  if (named.length === 1) return named[0];
  if (named.length === 0) return null;
  const popularity = (r: TmdbObject) => typeof r.popularity === "number" ? r.popularity : 0;
  const [first, ...others] = [...named].sort((a, b) => popularity(b) - popularity(a));
  return popularity(first) >= 5 * Math.max(...others.map(popularity), 0.001) ? first : null;
}

const resultsOf = (page: TmdbObject | null) =>
  Array.isArray(page?.results) ? (page!.results as unknown[]).filter((r) => r !== null && typeof r === "object") as TmdbObject[] : [];

async function details(kind: Kind, id: number, language: string): Promise<TmdbObject | null> {
  const path = kind === "movie" ? `/movie/${id}` : `/tv/${id}`;
  return await tmdbGet(path, {
    language,
    append_to_response: "credits,videos",
    include_video_language: language === "en" ? "en" : `${language.slice(0, 2)},en`,
  });
}

export async function lookup(kind: Kind, title: string, providerId: number | null, language: string): Promise<LookupAnswer> {
  if (providerId !== null) {
    const found = await details(kind, providerId, language);
    if (found) return { media: mediaOf(found, kind === "series"), source: "provider-id" };
  }
  for (const search of searchesFor(title)) {
    const path = kind === "movie" ? "/search/movie" : "/search/tv";
    const params: Record<string, string> = { query: search.query, language, include_adult: "false" };
    const yearParam = kind === "movie" ? "year" : "first_air_date_year";
    const page = await tmdbGet(path, search.year === null ? params : { ...params, [yearParam]: String(search.year) });
    let match = confident(resultsOf(page), search);
    if (!match && search.year !== null) {
      // TMDB filters by the release year of one country; a year off by one needs the search without it
      match = confident(resultsOf(await tmdbGet(path, params)), search);
    }
    if (match && typeof match.id === "number") {
      const found = await details(kind, match.id, language);
      if (found) return { media: mediaOf(found, kind === "series"), source: "search" };
    }
  }
  return { media: null };
}
