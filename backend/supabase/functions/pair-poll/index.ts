import { pairPoll } from "./handler.ts";

Deno.serve(pairPoll);
