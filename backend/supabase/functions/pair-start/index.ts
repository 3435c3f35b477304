import { pairStart } from "./handler.ts";

Deno.serve(pairStart);
