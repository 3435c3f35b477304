// Noisy provider titles ("[FR] The Matrix (1999) 4K", "UK: Sherlock - S01", "01. Film") turned into
// short ordered lists of comparable keys. The app makes the keys of its library with the same rules
// and matches our credits by them, so both must give exactly the same keys:
// tests/data/metadata/title_keys_cases.json holds both to one answer.
//
// Every expression runs in Unicode mode so counts and classes see code points, as the app's engine
// does. "\b" stays ASCII: the case-insensitive ones spell it out, since Unicode mode with "i" would
// count the Kelvin sign and the long s as word characters.

const asciiBoundary = "(?:(?<=[A-Za-z0-9_])(?![A-Za-z0-9_])|(?<![A-Za-z0-9_])(?=[A-Za-z0-9_]))";
const tagWords = "(?:[A-Z]{2}|4K|8K|UHD|FHD|HD|SD|VOD|NF|AMZN|DSNP|ATVP|HMAX|MULTI|SUB|DUB|VIP|NEW|TOP)";

const quality = new RegExp(
  String.raw`\s*(?:\[|\()?B(?:4k|uhd|fhd|hd|sd|1080p|720p|2160p|bluray|web-dl|hevc|x265|x264|multi-?sub|multi)B(?:\]|\))?\s*$`
    .replaceAll("B", asciiBoundary),
  "iu",
);
const year = /\((19\d{2}|20\d{2})\)|\[(19\d{2}|20\d{2})\]|\s+(19\d{2}|20\d{2})\s*$/gu;
const bracketedYear = /\((?:19|20)\d{2}\)|\[(?:19|20)\d{2}\]/u;
const bracketedYears = /\((?:19|20)\d{2}\)|\[(?:19|20)\d{2}\]/gu;
const spaces = /\s+/gu;
const latin = /\p{Script=Latin}/u;
const otherScript = /(?:(?!\p{Script=Latin})\p{L})(?:(?!\p{Script=Latin})[\p{L}\p{M}])*/u;
const otherScripts = new RegExp(otherScript.source, "gu");
const emptyBrackets = /[([]\s*[)\]]/gu;
const repeatedSeparators = /\s*([-–—:|•»/,،;])(?:\s+[-–—:|•»/,،;])+(?=\s|$)/gu;
const edgeSeparators = /^[\s\-–—:|•»/,،;_]+|[\s\-–—:|•»/,،;_]+$/gu;
// en and em dashes end a tag as "-" does ("UK – Sherlock")
const leadingTag = new RegExp(
  String.raw`^\s*(?:[\[|(]\s*[A-Za-z0-9+ \-]{1,12}?\s*[\]|)]|${tagWords}(?:[\-/ ]${tagWords})*\s*[\-–—:|•»]+)\s*`,
  "u",
);
const leadingIndex = /^\s*(?:0\d{1,3}(?:\s*[\-._:)|]\s*|\s+)|\d{1,4}(?:\s*[._)|]|\s+-|_)\s*)(?=\p{L})/u;
const trailingTag = new RegExp(
  String.raw`\s*[|:•»/]?\s*(?:[\[(][^\])]{1,12}[\])]|-?\s*BS\d{1,2}(?:E\d{1,3})?|-\s*Season\s+\d+)\s*$`
    .replaceAll("B", asciiBoundary),
  "iu",
);
// What is left of a mixed-script title once the other script is gone is a country or language tag
// ("IT", "(RU)"): as a key it would match unrelated works ("It", "Us").
const leftoverTag = /^(?:[\[(|][ \t\n\v\f\r]*[A-Za-z]{2,3}[ \t\n\v\f\r]*[\])|]|[A-Z]{2,3})\n?$/u;

function removeFirst(text: string, pattern: RegExp): string {
  const match = pattern.exec(text);
  return match ? text.slice(0, match.index) + text.slice(match.index + match[0].length) : text;
}

// Applies the step until its result equals its input.
function repeatUntilStable(value: string, step: (x: string) => string): string {
  if (value === "") return value;
  let current = value;
  for (let pass = 0; pass < 1024; ++pass) {
    const next = step(current);
    if (next === current) return current;
    current = next;
  }
  return current;
}

const collapseSpaces = (text: string) => text.replace(spaces, " ");

export function withoutQuality(title: string): string {
  return repeatUntilStable(title.trim(), (x) => removeFirst(x, quality).trim());
}

function cleanTitleOf(s: string): string {
  const bracketed = bracketedYear.exec(s);
  if (bracketed && bracketed.index > 0) return s.slice(0, bracketed.index).trim();
  // with a bracketed year at the start, a bare trailing number is part of the title ("(2019) 1917")
  const cleaned = bracketed ? s.replace(bracketedYears, " ") : s.replace(year, " ");
  return collapseSpaces(cleaned).trim();
}

// The release year written in the title: a bracketed year wins over a bare trailing number.
function titleYearOf(s: string): number | null {
  let lastBracketed: number | null = null;
  let lastBare: number | null = null;
  for (const match of s.matchAll(year)) {
    if (match[1] || match[2]) lastBracketed = Number(match[1] || match[2]);
    else if (match[3]) lastBare = Number(match[3]);
  }
  return lastBracketed ?? lastBare;
}

export const cleanTitle = (title: string) => cleanTitleOf(withoutQuality(title));
export const titleYear = (title: string) => titleYearOf(withoutQuality(title));

export function latinOnly(title: string): string {
  if (!latin.test(title) || !otherScript.test(title)) return title;
  const s = title
    .replace(otherScripts, " ")
    .replace(emptyBrackets, " ")
    .replace(repeatedSeparators, " $1")
    .replace(edgeSeparators, "");
  return collapseSpaces(s).trim();
}

const letterOrNumber = /^[\p{L}\p{N}]$/u;
const mark = /^\p{M}$/u;
const cased = /^[\p{Ll}\p{Lu}\p{Lt}]$/u;

// One code point lowered alone (no context, no expansion), except the capital sigma ending a word.
function lowerCase(points: string[], i: number): string {
  const c = points[i];
  if (c === "\u03A3") {
    const afterLetter = i > 0 && cased.test(points[i - 1]);
    const beforeLetter = i + 1 < points.length && cased.test(points[i + 1]);
    return afterLetter && !beforeLetter ? "\u03C2" : "\u03C3";
  }
  if (c === "\u0130") return "i";
  const lowered = c.toLowerCase();
  return [...lowered].length === 1 ? lowered : c;
}

// The comparable form: accents gone, lower case, "&" as "and", anything but letters and digits as
// single spaces.
export function normalizedTitle(text: string): string {
  // marks go before lower-casing, so the letters around them meet
  const points = [...text.normalize("NFD")].filter((c) => !mark.test(c));
  let out = "";
  let pendingSpace = false;
  for (let i = 0; i < points.length; ++i) {
    const c = points[i];
    if (c === "&") {
      pendingSpace = true;
      out += out === "" ? "and" : " and";
      continue;
    }
    if (!letterOrNumber.test(c)) {
      pendingSpace = true;
      continue;
    }
    if (pendingSpace && out !== "") out += " ";
    pendingSpace = false;
    out += lowerCase(points, i);
  }
  return out;
}

const wideOrNarrow = (code: number) =>
  code === 0x3000 || (code >= 0xFF01 && code <= 0xFFEE);

// Fullwidth and other compatibility forms of letters and digits ("Ｍａｔｒｉｘ", "Ⅱ", "ﬁ") in
// their plain forms; fullwidth punctuation too, so tags written in it are recognised.
export function foldCompatibilityForms(title: string): string {
  if (/^[\x00-\x7F]*$/.test(title)) return title;
  let out = "";
  for (const c of title) {
    const code = c.codePointAt(0)!;
    if (code >= 0xFF01 && code <= 0xFF5E) {
      out += String.fromCodePoint(code - 0xFEE0);
      continue;
    }
    // a canonical decomposition is no compatibility form; neither is a character without one
    if (code < 0xA0 || c.normalize("NFD") !== c || c.normalize("NFKD") === c) {
      out += c;
      continue;
    }
    const folded = c.normalize("NFKC");
    const plain = [...folded].every((f) => letterOrNumber.test(f) || mark.test(f));
    out += wideOrNarrow(code) || (letterOrNumber.test(c) && plain) ? folded : c;
  }
  return out;
}

class VariantList {
  readonly keys: string[] = [];

  add(text: string) {
    const key = normalizedTitle(text);
    if (key !== "" && !this.keys.includes(key)) this.keys.push(key);
  }

  addForms(s: string) {
    this.add(s);
    const s1 = repeatUntilStable(s, (x) => withoutQuality(removeFirst(x, leadingTag)));
    this.add(s1);
    const latinPart = latinOnly(s1);
    if (latinPart !== s1 && leftoverTag.test(latinPart.trim())) return;
    const s2 = withoutQuality(latinPart);
    this.add(s2);
    const s3 = repeatUntilStable(s2, (x) => withoutQuality(removeFirst(removeFirst(x, leadingIndex), leadingTag)));
    this.add(s3);
    const s4 = repeatUntilStable(s3, (x) => withoutQuality(removeFirst(x, trailingTag)));
    this.add(s4);
  }
}

export function titleKeys(title: string): string[] {
  const base = withoutQuality(foldCompatibilityForms(title));
  const list = new VariantList();
  list.addForms(cleanTitleOf(base));
  if (titleYearOf(base) !== null && !bracketedYear.test(base)) list.addForms(base);
  return list.keys;
}

// 32-bit FNV-1a over the UTF-16 code units (each unit XORed whole).
export function hashKey(key: string): number {
  let hash = 2166136261;
  for (let i = 0; i < key.length; ++i) {
    hash ^= key.charCodeAt(i);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash >>> 0;
}
