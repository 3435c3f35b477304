-- The metadata function's answers, kept for a while so that many viewers opening the same title
-- reach TMDB once. Keyed by what decides an answer (route, kind, id or cleaned title, language).
-- Only the function reaches it, as the service, through the two procedures below.

create schema metadata;
revoke all on schema metadata from public;

create table metadata.answers (
    cache_key text primary key check (length(cache_key) <= 2000),
    body jsonb not null,
    expires_at timestamptz not null
);
create index answers_expiry on metadata.answers (expires_at);
alter table metadata.answers enable row level security;
revoke all on metadata.answers from public, anon, authenticated, service_role;

-- {"body": the answer} while it has not expired, else {}.
create function public.metadata_cache_get(cache_key text)
returns jsonb language sql stable security definer set search_path = '' as $$
    select coalesce(
        (select jsonb_build_object('body', a.body) from metadata.answers a
          where a.cache_key = metadata_cache_get.cache_key and a.expires_at > now()),
        '{}'::jsonb)
$$;

-- Keeps an answer for the given seconds (1 to 30 days) and drops a few long-expired ones.
create function public.metadata_cache_put(cache_key text, body jsonb, seconds integer)
returns jsonb language plpgsql volatile security definer set search_path = '' as $$
begin
    if seconds is null or seconds < 1 or seconds > 2592000 then
        raise exception 'seconds must be from 1 to 2592000' using errcode = '22023';
    end if;
    insert into metadata.answers as a (cache_key, body, expires_at)
    values (metadata_cache_put.cache_key, metadata_cache_put.body, now() + make_interval(secs => seconds))
    on conflict on constraint answers_pkey
    do update set body = excluded.body, expires_at = excluded.expires_at;
    delete from metadata.answers a
     where a.ctid in (select ctid from metadata.answers where expires_at < now() - interval '1 day' limit 100);
    return '{}'::jsonb;
end
$$;

revoke all on function public.metadata_cache_get, public.metadata_cache_put from public, anon, authenticated, service_role;
grant execute on function public.metadata_cache_get, public.metadata_cache_put to service_role;
