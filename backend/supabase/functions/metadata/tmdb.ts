// TMDB's web API with the operator's key, which stays here: it is sent only to TMDB and never
// appears in an answer or a log line (failures carry fixed texts, never the request URL).

export class TmdbLimited extends Error {
  constructor(readonly retryAfterSeconds: number) {
    super("TMDB request limit reached");
  }
}

export class TmdbUnavailable extends Error {
  constructor(message = "TMDB is unavailable") {
    super(message);
  }
}

export type TmdbObject = Record<string, unknown>;

const baseUrl = () => (Deno.env.get("TMDB_BASE_URL") ?? "https://api.themoviedb.org/3").replace(/\/+$/, "");
const apiKey = () => (Deno.env.get("TMDB_API_KEY") ?? "").trim();

export const configured = () => apiKey() !== "";

function retryAfterOf(response: Response): number {
  const value = Number(response.headers.get("retry-after") ?? "");
  return Number.isInteger(value) && value >= 1 && value <= 3600 ? value : 10;
}

// GET path?params as a JSON object; null when TMDB has no such record (404).
export async function tmdbGet(path: string, params: Record<string, string>): Promise<TmdbObject | null> {
  const key = apiKey();
  const query = new URLSearchParams(params);
  const headers: Record<string, string> = { "Accept": "application/json" };
  // a read access token (a JWT) goes in the header; a v3 key has to be a parameter
  if (key.includes(".")) headers["Authorization"] = `Bearer ${key}`;
  else query.set("api_key", key);
  let response: Response;
  try {
    response = await fetch(`${baseUrl()}${path}?${query}`, { headers, signal: AbortSignal.timeout(15000) });
  } catch {
    throw new TmdbUnavailable("TMDB could not be reached");
  }
  if (response.status === 429) {
    await response.body?.cancel();
    throw new TmdbLimited(retryAfterOf(response));
  }
  if (response.status === 404) {
    await response.body?.cancel();
    return null;
  }
  if (!response.ok) {
    await response.body?.cancel();
    throw new TmdbUnavailable();
  }
  let value: unknown;
  try {
    value = await response.json();
  } catch {
    throw new TmdbUnavailable("TMDB sent no JSON");
  }
  if (value === null || typeof value !== "object" || Array.isArray(value)) throw new TmdbUnavailable("TMDB sent no object");
  return value as TmdbObject;
}
