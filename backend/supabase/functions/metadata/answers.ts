// TMDB records in the shapes the app reads: media for a lookup, credits for filmographies and
// related feeds, people for search. Only what the app's parsers accept is sent: image links of
// one shape, YouTube watch links, integer ids, "MOVIE"/"SERIES".
import { titleKeys } from "../_shared/title_keys.ts";
import type { TmdbObject } from "./tmdb.ts";

const imageHost = "https://image.tmdb.org/t/p/";
const imagePath = /^\/[\w.-]+$/;
const videoKey = /^[A-Za-z0-9_-]+$/;

const text = (value: unknown): string | null => typeof value === "string" && value.trim() !== "" ? value : null;
const integer = (value: unknown): number | null =>
  typeof value === "number" && Number.isInteger(value) && value >= 1 && value <= 2147483647 ? value : null;
const list = (value: unknown): TmdbObject[] =>
  Array.isArray(value) ? value.filter((v) => v !== null && typeof v === "object" && !Array.isArray(v)) : [];

export function image(path: unknown, size: "w185" | "w342" | "w500" | "w1280"): string | null {
  return typeof path === "string" && imagePath.test(path) ? `${imageHost}${size}${path}` : null;
}

export function yearOf(date: unknown): number | null {
  const match = typeof date === "string" ? /^(\d{4})-/.exec(date) : null;
  return match ? Number(match[1]) : null;
}

export const workTitle = (record: TmdbObject) => text(record.title) ?? text(record.name);
export const originalTitle = (record: TmdbObject) => text(record.original_title) ?? text(record.original_name);
export const releaseDate = (record: TmdbObject) => text(record.release_date) ?? text(record.first_air_date);

// The keys of the title in the asked language, then those of the original title.
export function keysOf(record: TmdbObject): string[] {
  const keys = titleKeys(workTitle(record) ?? "");
  for (const key of titleKeys(originalTitle(record) ?? "")) if (!keys.includes(key)) keys.push(key);
  return keys;
}

function trailerOf(videos: unknown): string | null {
  const results = list((videos as TmdbObject | null)?.results);
  const youtube = results.filter((v) => v.site === "YouTube" && typeof v.key === "string" && videoKey.test(v.key));
  const rank = (v: TmdbObject) => (v.type === "Trailer" ? 0 : v.type === "Teaser" ? 2 : 4) + (v.official === true ? 0 : 1);
  const best = youtube.sort((a, b) => rank(a) - rank(b))[0];
  return best ? `https://www.youtube.com/watch?v=${best.key}` : null;
}

const crewJobs = ["Director", "Creator", "Screenplay", "Writer", "Novel", "Producer", "Original Music Composer",
  "Director of Photography"];

function people(entries: TmdbObject[], role: (entry: TmdbObject) => string, limit: number) {
  const out: TmdbObject[] = [];
  for (const entry of entries) {
    const id = integer(entry.id);
    const name = text(entry.name);
    if (id === null || name === null) continue;
    out.push({ id, name, role: role(entry), profileUrl: image(entry.profile_path, "w185") });
    if (out.length === limit) break;
  }
  return out;
}

// A movie's or series' details (with credits and videos appended) as the media of a lookup.
export function mediaOf(details: TmdbObject, series: boolean): TmdbObject {
  const credits = (details.credits ?? {}) as TmdbObject;
  const creators = list(details.created_by).map((c) => ({ ...c, job: "Creator" }));
  const crew = [...creators, ...list(credits.crew).filter((c) => crewJobs.includes(String(c.job)))]
    .sort((a, b) => crewJobs.indexOf(String(a.job)) - crewJobs.indexOf(String(b.job)));
  const runtimes = Array.isArray(details.episode_run_time) ? details.episode_run_time : [];
  const runtime = series ? runtimes.find((r) => integer(r) !== null) ?? null : integer(details.runtime);
  const votes = typeof details.vote_count === "number" ? details.vote_count : 0;
  return {
    tmdbId: details.id,
    kind: series ? "SERIES" : "MOVIE",
    title: workTitle(details) ?? "",
    overview: typeof details.overview === "string" ? details.overview : "",
    posterUrl: image(details.poster_path, "w500"),
    releaseDate: releaseDate(details),
    rating: typeof details.vote_average === "number" && votes > 0 ? details.vote_average : null,
    genres: list(details.genres).map((g) => text(g.name)).filter((g) => g !== null),
    backdropUrl: image(details.backdrop_path, "w1280"),
    tagline: text(details.tagline),
    runtimeMinutes: runtime,
    cast: people(list(credits.cast), (c) => text(c.character) ?? "", 20),
    crew: people(crew, (c) => text(c.job) ?? "", 12),
    trailerUrl: trailerOf(details.videos),
  };
}

type Credit = TmdbObject & { departments: string[]; roles: string[] };

// A person's combined credits, one per work: every role and department of theirs on it.
export function creditsOf(combined: TmdbObject | undefined): TmdbObject[] {
  const byWork = new Map<string, Credit>();
  const add = (entry: TmdbObject, department: string, role: string | null) => {
    const kind = entry.media_type === "movie" ? "MOVIE" : entry.media_type === "tv" ? "SERIES" : null;
    const tmdbId = integer(entry.id);
    const title = workTitle(entry);
    if (kind === null || tmdbId === null || title === null) return;
    const key = `${kind}:${tmdbId}`;
    let credit = byWork.get(key);
    if (!credit) {
      credit = { ...workCredit(entry, kind), departments: [], roles: [] };
      byWork.set(key, credit);
    }
    if (!credit.departments.includes(department)) credit.departments.push(department);
    if (role && !credit.roles.includes(role)) credit.roles.push(role);
    const episodes = integer(entry.episode_count);
    if (episodes !== null) credit.episodes = Math.max(Number(credit.episodes ?? 0), episodes);
  };
  for (const entry of list(combined?.cast)) add(entry, "Acting", text(entry.character));
  for (const entry of list(combined?.crew)) add(entry, text(entry.department) ?? "Crew", text(entry.job));
  return [...byWork.values()].slice(0, 400).map(({ roles, ...credit }) => ({ ...credit, role: roles.join(", ") }));
}

// A work as a credit of a person or a related feed.
export function workCredit(entry: TmdbObject, kind: "MOVIE" | "SERIES"): TmdbObject {
  return {
    tmdbId: entry.id,
    kind,
    title: workTitle(entry),
    year: yearOf(releaseDate(entry)),
    posterUrl: image(entry.poster_path, "w342"),
    popularity: typeof entry.popularity === "number" ? entry.popularity : 0,
    episodes: null,
    keys: keysOf(entry),
  };
}

export function relatedFeed(page: TmdbObject | null, kind: "MOVIE" | "SERIES"): TmdbObject[] {
  return list(page?.results)
    .filter((entry) => integer(entry.id) !== null && workTitle(entry) !== null)
    .slice(0, 20)
    .map((entry) => workCredit(entry, kind));
}

export function personOf(details: TmdbObject): TmdbObject {
  return {
    id: details.id,
    name: text(details.name) ?? "",
    profileUrl: image(details.profile_path, "w342"),
    department: text(details.known_for_department),
    credits: creditsOf(details.combined_credits as TmdbObject | undefined),
  };
}

export function peopleOf(page: TmdbObject | null): TmdbObject[] {
  return list(page?.results)
    .filter((entry) => integer(entry.id) !== null && text(entry.name) !== null)
    .slice(0, 8)
    .map((entry) => ({
      id: entry.id,
      name: entry.name,
      profileUrl: image(entry.profile_path, "w185"),
      department: text(entry.known_for_department),
      knownFor: list(entry.known_for).map(workTitle).filter((t) => t !== null).slice(0, 3),
    }));
}
