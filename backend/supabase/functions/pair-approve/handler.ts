import { bodyOf, guarded, reply, rpc } from "../_shared/platform.ts";

// Called by a signed-in device: {"userCode", "decision": "approve" | "deny", "sealedKeys"?}.
// The caller's own token goes on to the database, which records who approved.
export function pairApprove(request: Request): Promise<Response> {
  return guarded(async () => {
    const authorization = request.headers.get("authorization") ?? "";
    if (!/^Bearer \S+$/.test(authorization)) return reply({ error: "sign in first" }, 401);
    const body = await bodyOf(request);
    if (!body || typeof body.userCode !== "string" || typeof body.decision !== "string") {
      return reply({ status: "invalid", error: "userCode and decision must be texts" }, 400);
    }
    if (body.sealedKeys !== undefined && body.sealedKeys !== null && typeof body.sealedKeys !== "string") {
      return reply({ status: "invalid", error: "sealedKeys must be a text" }, 400);
    }
    const decided = await rpc("pair_approve", {
      user_code: body.userCode,
      decision: body.decision,
      sealed_keys: body.sealedKeys ?? null,
    }, authorization);
    const status = decided.status === "invalid" ? 404 : decided.status === "expired" ? 410 : 200;
    return reply(decided, status);
  });
}
