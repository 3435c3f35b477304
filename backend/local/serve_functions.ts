// Serves the edge functions on one local port, each under its own name (and the paths below it),
// as the platform's edge runtime does. Used by the tests' local stack and the demo.
import { pairStart } from "../supabase/functions/pair-start/handler.ts";
import { pairPoll } from "../supabase/functions/pair-poll/handler.ts";
import { pairApprove } from "../supabase/functions/pair-approve/handler.ts";
import { metadata } from "../supabase/functions/metadata/handler.ts";

const routes: Record<string, (request: Request) => Promise<Response>> = {
  "/pair-start": pairStart,
  "/pair-poll": pairPoll,
  "/pair-approve": pairApprove,
  "/metadata": metadata,
};

const port = Number(Deno.env.get("PORT") ?? "0");
Deno.serve({
  hostname: "127.0.0.1",
  port,
  onListen: ({ port }) => console.log(`listening ${port}`),
}, (request) => {
  const route = routes[new URL(request.url).pathname.match(/^\/[^/]*/)?.[0] ?? ""];
  return route ? route(request) : Promise.resolve(new Response("not found", { status: 404 }));
});
