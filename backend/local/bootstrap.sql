-- What the hosted platform already has before our migrations run, reduced to what they use:
-- its roles, the auth schema with users and auth.uid(), and the default grants of schema public.
-- Only the local stack runs this; the hosted platform brings its own.

create role anon nologin noinherit;
create role authenticated nologin noinherit;
create role service_role nologin noinherit bypassrls;
-- The REST layer logs in as this and switches to the caller's role per request.
create role authenticator login noinherit;
grant anon, authenticated, service_role to authenticator;
-- The authentication service's own role.
create role supabase_auth_admin login noinherit createrole;

create schema auth authorization supabase_auth_admin;
grant usage on schema auth to anon, authenticated, service_role;

create table auth.users (
    id uuid primary key default gen_random_uuid(),
    email text not null unique,
    created_at timestamptz not null default now(),
    code_sent_at timestamptz
);

-- Codes and sign-in links waiting to be used; only their hashes are kept.
create table auth.one_time_tokens (
    token_hash text primary key,
    user_id uuid not null references auth.users (id) on delete cascade,
    token_type text not null check (token_type in ('email', 'magiclink')),
    created_at timestamptz not null default now(),
    expires_at timestamptz not null,
    attempts integer not null default 0
);
create index on auth.one_time_tokens (user_id, token_type);

create table auth.sessions (
    id uuid primary key default gen_random_uuid(),
    user_id uuid not null references auth.users (id) on delete cascade,
    created_at timestamptz not null default now()
);

create table auth.refresh_tokens (
    token_hash text primary key,
    session_id uuid not null references auth.sessions (id) on delete cascade,
    revoked boolean not null default false,
    created_at timestamptz not null default now()
);

alter table auth.users owner to supabase_auth_admin;
alter table auth.one_time_tokens owner to supabase_auth_admin;
alter table auth.sessions owner to supabase_auth_admin;
alter table auth.refresh_tokens owner to supabase_auth_admin;

-- The caller as the REST layer announced it: the claims of the verified access token.
create function auth.uid() returns uuid language sql stable as $$
    select coalesce(
        nullif(current_setting('request.jwt.claim.sub', true), ''),
        nullif(current_setting('request.jwt.claims', true), '')::jsonb ->> 'sub'
    )::uuid
$$;

create function auth.role() returns text language sql stable as $$
    select coalesce(
        nullif(current_setting('request.jwt.claim.role', true), ''),
        nullif(current_setting('request.jwt.claims', true), '')::jsonb ->> 'role'
    )::text
$$;

create function auth.jwt() returns jsonb language sql stable as $$
    select coalesce(nullif(current_setting('request.jwt.claims', true), ''), '{}')::jsonb
$$;

-- The hosted platform's defaults are generous: everything in public is granted to the API roles,
-- and each migration narrows what it creates.
grant usage on schema public to anon, authenticated, service_role;
alter default privileges in schema public grant all on tables to anon, authenticated, service_role;
alter default privileges in schema public grant all on functions to anon, authenticated, service_role;
alter default privileges in schema public grant all on sequences to anon, authenticated, service_role;
