// Answers kept in the backend database for a while, so viewers asking for the same title, person
// or feed do not each reach TMDB. The cache is a help, not a need: when the database cannot be
// reached the answer is fetched afresh.
import { rpc } from "../_shared/platform.ts";

export async function cached(key: string): Promise<Record<string, unknown> | null> {
  try {
    const found = await rpc("metadata_cache_get", { cache_key: key });
    const body = found.body;
    return body !== null && typeof body === "object" && !Array.isArray(body) ? body as Record<string, unknown> : null;
  } catch {
    return null;
  }
}

export async function keep(key: string, body: Record<string, unknown>, seconds: number): Promise<void> {
  try {
    await rpc("metadata_cache_put", { cache_key: key, body, seconds });
  } catch {
    // the next viewer fetches it again
  }
}
