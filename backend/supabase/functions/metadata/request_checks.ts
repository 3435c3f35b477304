// What the app may ask: anything else is refused with a 400 before TMDB is reached, so raw
// provider text (control characters, direction marks, novels) never travels further.

export class BadRequest extends Error {}

export type Kind = "movie" | "series";

const controlOrDirection = /[\p{Cc}\u061C\u200E\u200F\u202A-\u202E\u2066-\u2069\uFFFD]/u;
const language = /^[a-z]{2,3}(?:-[A-Z]{2})?$/;
const id = /^[1-9][0-9]{0,9}$/;

export const maxTitleLength = 300;
export const maxQueryLength = 100;

function single(params: URLSearchParams, name: string): string | null {
  const values = params.getAll(name);
  if (values.length > 1) throw new BadRequest(`${name} is given more than once`);
  return values.length === 1 ? values[0] : null;
}

// The interface language; "en" when absent.
export function languageOf(params: URLSearchParams): string {
  const value = single(params, "language");
  if (value === null) return "en";
  if (!language.test(value)) throw new BadRequest("language must be a language code such as fr or pt-BR");
  return value;
}

export function kindOf(params: URLSearchParams): Kind {
  const value = single(params, "kind");
  if (value === "movie" || value === "series") return value;
  throw new BadRequest("kind must be movie or series");
}

// A TMDB id: 1 to 2147483647; absent only when `optional`.
export function idOf(params: URLSearchParams, name: string, optional = false): number | null {
  const value = single(params, name);
  if (value === null) {
    if (optional) return null;
    throw new BadRequest(`${name} is required`);
  }
  const number = id.test(value) ? Number(value) : 0;
  if (number < 1 || number > 2147483647) throw new BadRequest(`${name} must be a whole number from 1 to 2147483647`);
  return number;
}

// A trimmed text of 1 to `limit` characters without control characters or direction marks.
export function textOf(params: URLSearchParams, name: string, limit: number): string {
  const value = single(params, name);
  if (value === null) throw new BadRequest(`${name} is required`);
  const text = value.trim();
  if (text === "") throw new BadRequest(`${name} must not be empty`);
  if ([...text].length > limit) throw new BadRequest(`${name} must be at most ${limit} characters`);
  if (controlOrDirection.test(text)) throw new BadRequest(`${name} must not hold control characters or direction marks`);
  return text;
}
