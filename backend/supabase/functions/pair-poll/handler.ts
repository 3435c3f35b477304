import { bodyOf, guarded, reply, rpc, signInLink } from "../_shared/platform.ts";

// {"deviceCode"} -> "pending", "slowDown", "expired", "invalid", "denied", or once "approved"
// with a one-time sign-in token hash, its type and the keys the approving device sealed.
export function pairPoll(request: Request): Promise<Response> {
  return guarded(async () => {
    const body = await bodyOf(request);
    if (!body || typeof body.deviceCode !== "string") {
      return reply({ status: "invalid", error: "deviceCode must be a text" }, 400);
    }
    const polled = await rpc("pair_poll", { device_code: body.deviceCode });
    if (polled.status !== "approved") return reply(polled);
    const { tokenHash, tokenType } = await signInLink(String(polled.email));
    const approved: Record<string, unknown> = { status: "approved", tokenHash, tokenType };
    if (typeof polled.sealedKeys === "string") approved.sealedKeys = polled.sealedKeys;
    return reply(approved);
  });
}
