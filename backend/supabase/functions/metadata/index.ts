import { metadata } from "./handler.ts";

Deno.serve(metadata);
