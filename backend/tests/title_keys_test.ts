// The service's title keys against the table the app's own tests read: credits are matched to
// library rows by these keys, so one differing key loses a match in the app.
import { hashKey, titleKeys, titleYear } from "../supabase/functions/_shared/title_keys.ts";

type Case = { title: string; keys: string[]; year?: number; why?: string };

const tableUrl = new URL("../../tests/data/metadata/title_keys_cases.json", import.meta.url);
const table = JSON.parse(await Deno.readTextFile(tableUrl)) as { cases: Case[] };

function same(a: unknown, b: unknown): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

Deno.test("every title of the shared table gives its keys and year", () => {
  if (table.cases.length === 0) throw new Error("the shared table is empty");
  const wrong: string[] = [];
  for (const c of table.cases) {
    const keys = titleKeys(c.title);
    if (!same(keys, c.keys)) wrong.push(`${JSON.stringify(c.title)}: ${JSON.stringify(keys)}, want ${JSON.stringify(c.keys)}`);
    const year = titleYear(c.title);
    if (year !== (c.year ?? null)) wrong.push(`${JSON.stringify(c.title)}: year ${year}, want ${c.year ?? null}`);
  }
  if (wrong.length > 0) throw new Error(wrong.join("\n"));
});

Deno.test("key hashes are FNV-1a over UTF-16 code units", () => {
  // the empty key is the offset basis; a non-BMP letter hashes as its two surrogates
  const cases: [string, number][] = [["", 2166136261], ["a", 0xE40C292C], ["𝔄", hashOfUnits([0xD835, 0xDD04])]];
  for (const [key, want] of cases) {
    if (hashKey(key) !== want) throw new Error(`${key}: ${hashKey(key)} != ${want}`);
  }
});

function hashOfUnits(units: number[]): number {
  let hash = 2166136261n;
  for (const unit of units) hash = ((hash ^ BigInt(unit)) * 16777619n) % 4294967296n;
  return Number(hash);
}
