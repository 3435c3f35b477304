// The few calls the pairing functions make to the platform: remote procedures on the REST layer
// and a one-time sign-in link from the authentication service. The logic lives in SQL.

const baseUrl = () => (Deno.env.get("SUPABASE_URL") ?? "").replace(/\/+$/, "");
const serviceKey = () => Deno.env.get("SUPABASE_SERVICE_ROLE_KEY") ?? "";
const publicKey = () => Deno.env.get("SUPABASE_ANON_KEY") ?? "";

export type Json = Record<string, unknown>;

export function reply(body: Json, status = 200): Response {
  return new Response(JSON.stringify(body), {
    status,
    headers: { "Content-Type": "application/json" },
  });
}

// The request's JSON object, or null when the body is anything else.
export async function bodyOf(request: Request): Promise<Json | null> {
  if (request.method !== "POST") return null;
  try {
    const value = await request.json();
    return value !== null && typeof value === "object" && !Array.isArray(value) ? value as Json : null;
  } catch {
    return null;
  }
}

export class PlatformError extends Error {
  constructor(readonly status: number, message: string) {
    super(message);
  }
}

// Calls a remote procedure as the service (no caller) or with the caller's own bearer token.
export async function rpc(name: string, args: Json, callerAuthorization?: string): Promise<Json> {
  const headers: Record<string, string> = {
    "Content-Type": "application/json",
    "apikey": callerAuthorization ? publicKey() : serviceKey(),
    "Authorization": callerAuthorization ?? `Bearer ${serviceKey()}`,
  };
  const response = await fetch(`${baseUrl()}/rest/v1/rpc/${name}`, {
    method: "POST",
    headers,
    body: JSON.stringify(args),
  });
  const text = await response.text();
  let value: unknown = null;
  try {
    value = text ? JSON.parse(text) : null;
  } catch {
    value = null;
  }
  if (!response.ok) {
    const message = (value as Json | null)?.message;
    throw new PlatformError(response.status, typeof message === "string" ? message : `${name} failed`);
  }
  if (value === null || typeof value !== "object" || Array.isArray(value)) {
    throw new PlatformError(502, `${name} sent no object`);
  }
  return value as Json;
}

// A one-time sign-in for the account behind this address: the hash the device verifies and its type.
export async function signInLink(email: string): Promise<{ tokenHash: string; tokenType: string }> {
  const response = await fetch(`${baseUrl()}/auth/v1/admin/generate_link`, {
    method: "POST",
    headers: {
      "Content-Type": "application/json",
      "apikey": serviceKey(),
      "Authorization": `Bearer ${serviceKey()}`,
    },
    body: JSON.stringify({ type: "magiclink", email }),
  });
  if (!response.ok) throw new PlatformError(502, "could not issue a sign-in");
  const link = await response.json() as Json & { properties?: Json };
  const tokenHash = link.hashed_token ?? link.properties?.hashed_token;
  const tokenType = link.verification_type ?? link.properties?.verification_type ?? "magiclink";
  if (typeof tokenHash !== "string" || typeof tokenType !== "string") {
    throw new PlatformError(502, "the sign-in link has no token");
  }
  return { tokenHash, tokenType };
}

// Who is starting pairings, for the start limit: the first address the platform's proxy recorded.
export function callerOf(request: Request): string {
  const forwarded = request.headers.get("x-forwarded-for") ?? "";
  const first = forwarded.split(",")[0]?.trim();
  return first ? first.slice(0, 100) : "unknown";
}

export async function guarded(work: () => Promise<Response>): Promise<Response> {
  try {
    return await work();
  } catch (error) {
    if (error instanceof PlatformError) {
      const status = error.status >= 400 && error.status < 500 ? error.status : 502;
      return reply({ error: error.message }, status);
    }
    return reply({ error: "pairing failed" }, 500);
  }
}
