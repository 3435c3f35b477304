import { pairApprove } from "./handler.ts";

Deno.serve(pairApprove);
