import { bodyOf, callerOf, guarded, reply, rpc } from "../_shared/platform.ts";

// {"platform", "deviceName"} -> "pending" with the codes, or "slowDown" with "retryIn".
export function pairStart(request: Request): Promise<Response> {
  return guarded(async () => {
    const body = await bodyOf(request);
    if (!body || typeof body.platform !== "string") {
      return reply({ status: "invalid", error: "platform must be a text" }, 400);
    }
    const verificationUrl = Deno.env.get("OLVA_PAIR_URL") ?? "";
    if (!verificationUrl) return reply({ error: "pairing is not set up" }, 503);
    const deviceName = typeof body.deviceName === "string" ? body.deviceName : "";
    const started = await rpc("pair_start", {
      platform: body.platform,
      device_name: deviceName,
      caller: callerOf(request),
    });
    if (started.status !== "pending") return reply(started);
    return reply({ ...started, verificationUrl });
  });
}
