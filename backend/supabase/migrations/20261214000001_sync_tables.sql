-- Synchronised records. Every table is keyed by its owner, so a record id is private to one account,
-- and row-level security lets a signed-in caller reach only rows whose owner is auth.uid().
-- The tables sit in schema sync, which the REST layer does not expose: callers reach them only
-- through sync_push, sync_pull and sync_reset, which run with the caller's rights.

create schema sync;
revoke all on schema sync from public;
grant usage on schema sync to authenticated, service_role;

-- The account's key parameters: the one table the app reads and writes directly.
create table public.sync_keys (
    user_id uuid primary key default auth.uid() references auth.users (id) on delete cascade,
    salt text not null check (length(salt) between 1 and 64),
    iterations integer not null check (iterations between 1 and 10000000),
    verifier text not null check (length(verifier) between 1 and 128),
    created_at timestamptz not null default now()
);
alter table public.sync_keys enable row level security;
revoke all on public.sync_keys from anon, authenticated, service_role;
grant select, delete on public.sync_keys to authenticated;
grant insert (salt, iterations, verifier) on public.sync_keys to authenticated;
grant all on public.sync_keys to service_role;
create policy sync_keys_read_own on public.sync_keys for select to authenticated using (user_id = auth.uid());
create policy sync_keys_insert_own on public.sync_keys for insert to authenticated with check (user_id = auth.uid());
create policy sync_keys_delete_own on public.sync_keys for delete to authenticated using (user_id = auth.uid());

-- Every change gets the next number; pushes of one account are serialised, so within an account
-- the numbers grow in commit order and a pull cursor never passes a row that is still to commit.
create sequence sync.change_numbers;
grant usage on sequence sync.change_numbers to authenticated;

create table sync.profiles (
    user_id uuid not null references auth.users (id) on delete cascade,
    id text not null,
    name text not null,
    avatar integer not null,
    updated_at bigint not null,
    deleted boolean not null,
    change bigint not null,
    primary key (user_id, id)
);
create index profiles_changes on sync.profiles (user_id, change);
create index profiles_names on sync.profiles (user_id, lower(btrim(name))) where not deleted;

create table sync.playlists (
    user_id uuid not null references auth.users (id) on delete cascade,
    id text not null,
    fingerprint text not null,
    payload text not null,
    updated_at bigint not null,
    deleted boolean not null,
    change bigint not null,
    primary key (user_id, id)
);
create index playlists_changes on sync.playlists (user_id, change);
create index playlists_fingerprints on sync.playlists (user_id, fingerprint) where not deleted;

create table sync.settings (
    user_id uuid primary key references auth.users (id) on delete cascade,
    active_playlist_id text,
    updated_at bigint not null,
    change bigint not null
);
create index settings_changes on sync.settings (user_id, change);

create table sync.progress (
    user_id uuid not null references auth.users (id) on delete cascade,
    profile_id text not null,
    playlist_id text not null,
    content_ref text not null,
    kind text not null,
    position_ms bigint not null,
    duration_ms bigint not null,
    updated_at bigint not null,
    change bigint not null,
    primary key (user_id, profile_id, playlist_id, content_ref)
);
create index progress_changes on sync.progress (user_id, change);

create table sync.favorites (
    user_id uuid not null references auth.users (id) on delete cascade,
    profile_id text not null,
    playlist_id text not null,
    content_ref text not null,
    kind text not null,
    created_at bigint not null,
    updated_at bigint not null,
    deleted boolean not null,
    change bigint not null,
    primary key (user_id, profile_id, playlist_id, content_ref, kind)
);
create index favorites_changes on sync.favorites (user_id, change);

create table sync.preferences (
    user_id uuid not null references auth.users (id) on delete cascade,
    profile_id text not null,
    data jsonb not null,
    updated_at bigint not null,
    change bigint not null,
    primary key (user_id, profile_id)
);
create index preferences_changes on sync.preferences (user_id, change);

create table sync.sorting (like sync.preferences including all);
alter table sync.sorting add foreign key (user_id) references auth.users (id) on delete cascade;

create table sync.profile_settings (like sync.preferences including all);
alter table sync.profile_settings add foreign key (user_id) references auth.users (id) on delete cascade;

do $$
declare
    t text;
begin
    foreach t in array array['profiles', 'playlists', 'settings', 'progress', 'favorites',
                             'preferences', 'sorting', 'profile_settings'] loop
        execute format('alter table sync.%I enable row level security', t);
        execute format('revoke all on sync.%I from public', t);
        execute format('grant select, insert, update, delete on sync.%I to authenticated', t);
        execute format('create policy own_rows on sync.%I for all to authenticated '
                       'using (user_id = auth.uid()) with check (user_id = auth.uid())', t);
    end loop;
end
$$;
