import { reply } from "../_shared/platform.ts";
import { normalizedTitle } from "../_shared/title_keys.ts";
import { peopleOf, personOf, relatedFeed } from "./answers.ts";
import { cached, keep } from "./cache.ts";
import { lookup, searchesFor } from "./lookup.ts";
import { BadRequest, idOf, kindOf, languageOf, maxQueryLength, maxTitleLength, textOf } from "./request_checks.ts";
import { configured, TmdbLimited, tmdbGet, TmdbUnavailable } from "./tmdb.ts";

type Body = Record<string, unknown>;
type Answer = { body: Body; seconds: number };

const day = 86400;

// GET …/v1/lookup, …/v1/person, …/v1/related and …/v1/people, whatever the platform puts before
// them (the function's own name). Each answer is cached by what decides it, with its language.
export function metadata(request: Request): Promise<Response> {
  return answer(request).catch((error) => {
    if (error instanceof BadRequest) return reply({ error: error.message }, 400);
    if (error instanceof TmdbLimited) {
      const limited = reply({ error: error.message }, 429);
      limited.headers.set("Retry-After", String(error.retryAfterSeconds));
      return limited;
    }
    if (error instanceof TmdbUnavailable) return reply({ error: error.message }, 502);
    return reply({ error: "metadata failed" }, 500);
  });
}

async function answer(request: Request): Promise<Response> {
  const url = new URL(request.url);
  const route = /\/v1\/(lookup|person|related|people)$/.exec(url.pathname)?.[1];
  if (!route) return reply({ error: "not found" }, 404);
  if (request.method !== "GET") return reply({ error: "only GET is answered" }, 405);
  const params = url.searchParams;
  const work = plan(route, params);
  if (!configured()) return reply({ error: "the TMDB key is not set" }, 503);
  const hit = await cached(work.key);
  if (hit) return reply(hit);
  const fresh = await work.fetch();
  await keep(work.key, fresh.body, fresh.seconds);
  return reply(fresh.body);
}

// Checks every parameter of the route before anything is fetched; the cache key and the fetch.
function plan(route: string, params: URLSearchParams): { key: string; fetch: () => Promise<Answer> } {
  const language = languageOf(params);
  switch (route) {
    case "lookup": {
      const kind = kindOf(params);
      const title = textOf(params, "title", maxTitleLength);
      const providerId = idOf(params, "tmdbId", true);
      const searches = searchesFor(title).map((s) => `${s.query}~${s.year ?? ""}`).join("|");
      return {
        key: `lookup:${kind}:${providerId ?? ""}:${searches}@${language}`,
        fetch: async () => {
          const found = await lookup(kind, title, providerId, language);
          return { body: found, seconds: found.media ? 7 * day : day };
        },
      };
    }
    case "person": {
      const id = idOf(params, "id")!;
      return {
        key: `person:${id}@${language}`,
        fetch: async () => {
          const details = await tmdbGet(`/person/${id}`, { language, append_to_response: "combined_credits" });
          return { body: { person: details ? personOf(details) : null }, seconds: 3 * day };
        },
      };
    }
    case "related": {
      const kind = kindOf(params);
      const id = idOf(params, "id")!;
      const path = `${kind === "movie" ? "/movie" : "/tv"}/${id}`;
      const credit = kind === "movie" ? "MOVIE" : "SERIES";
      return {
        key: `related:${kind}:${id}@${language}`,
        fetch: async () => {
          const similar = await tmdbGet(`${path}/similar`, { language });
          const recommendations = await tmdbGet(`${path}/recommendations`, { language });
          return {
            body: { similar: relatedFeed(similar, credit), recommendations: relatedFeed(recommendations, credit) },
            seconds: day,
          };
        },
      };
    }
    default: {
      const query = textOf(params, "query", maxQueryLength);
      return {
        key: `people:${normalizedTitle(query)}@${language}`,
        fetch: async () => {
          const page = await tmdbGet("/search/person", { query, language, include_adult: "false" });
          return { body: { people: peopleOf(page) }, seconds: day };
        },
      };
    }
  }
}
