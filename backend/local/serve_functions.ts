// Serves the pairing functions on one local port, each under its own name, as the platform's
// edge runtime does. Used by the tests' local stack and the demo.
import { pairStart } from "../supabase/functions/pair-start/handler.ts";
import { pairPoll } from "../supabase/functions/pair-poll/handler.ts";
import { pairApprove } from "../supabase/functions/pair-approve/handler.ts";

const routes: Record<string, (request: Request) => Promise<Response>> = {
  "/pair-start": pairStart,
  "/pair-poll": pairPoll,
  "/pair-approve": pairApprove,
};

const port = Number(Deno.env.get("PORT") ?? "0");
Deno.serve({
  hostname: "127.0.0.1",
  port,
  onListen: ({ port }) => console.log(`listening ${port}`),
}, (request) => {
  const route = routes[new URL(request.url).pathname];
  return route ? route(request) : Promise.resolve(new Response("not found", { status: 404 }));
});
