-- sync_push(changes): stores a device's changes in one transaction, last writer by updated_at wins.
-- A profile or playlist the account already holds under another id (same name, same fingerprint)
-- is not stored twice: the reply maps the pushed id to the held one, so the devices converge.

create function sync.push_profile(uid uuid, r jsonb, merges jsonb)
returns jsonb language plpgsql set search_path = '' as $$
declare
    pid text;
    pname text;
    pdeleted boolean;
    held text;
    n bigint;
begin
    perform sync.check_row(r, 'profiles', array['id', 'name', 'avatar', 'updated_at', 'deleted']);
    pid := sync.text_of(r, 'profiles', 'id', 64);
    pname := sync.text_of(r, 'profiles', 'name', 200);
    pdeleted := sync.boolean_of(r, 'profiles', 'deleted');
    if sync.integer_of(r, 'profiles', 'avatar') > 1000000 then
        perform sync.refuse('profiles.avatar is out of range');
    end if;
    if not pdeleted and not exists (select 1 from sync.profiles where user_id = uid and id = pid) then
        select id into held from sync.profiles
        where user_id = uid and not deleted and lower(btrim(name)) = lower(btrim(pname)) and id <> pid
        order by id limit 1;
        if held is not null then
            return merges || jsonb_build_object(pid, held);
        end if;
    end if;
    n := nextval('sync.change_numbers');
    insert into sync.profiles as t (user_id, id, name, avatar, updated_at, deleted, change)
    values (uid, pid, pname, (r ->> 'avatar')::integer, sync.integer_of(r, 'profiles', 'updated_at'), pdeleted, n)
    on conflict (user_id, id) do update
        set name = excluded.name, avatar = excluded.avatar, updated_at = excluded.updated_at,
            deleted = excluded.deleted, change = excluded.change
        where excluded.updated_at > t.updated_at
           or (excluded.updated_at = t.updated_at
               and (excluded.name, excluded.avatar, excluded.deleted) is distinct from (t.name, t.avatar, t.deleted));
    return merges;
end
$$;

create function sync.push_playlist(uid uuid, r jsonb, merges jsonb)
returns jsonb language plpgsql set search_path = '' as $$
declare
    pid text;
    print text;
    pdeleted boolean;
    held text;
begin
    perform sync.check_row(r, 'playlists', array['id', 'fingerprint', 'payload', 'updated_at', 'deleted']);
    pid := sync.text_of(r, 'playlists', 'id', 64);
    print := sync.text_of(r, 'playlists', 'fingerprint', 128);
    pdeleted := sync.boolean_of(r, 'playlists', 'deleted');
    if not pdeleted and not exists (select 1 from sync.playlists where user_id = uid and id = pid) then
        select id into held from sync.playlists
        where user_id = uid and not deleted and fingerprint = print and id <> pid
        order by id limit 1;
        if held is not null then
            return merges || jsonb_build_object(pid, held);
        end if;
    end if;
    insert into sync.playlists as t (user_id, id, fingerprint, payload, updated_at, deleted, change)
    values (uid, pid, print, sync.text_of(r, 'playlists', 'payload', 65536, true),
            sync.integer_of(r, 'playlists', 'updated_at'), pdeleted, nextval('sync.change_numbers'))
    on conflict (user_id, id) do update
        set fingerprint = excluded.fingerprint, payload = excluded.payload, updated_at = excluded.updated_at,
            deleted = excluded.deleted, change = excluded.change
        where excluded.updated_at > t.updated_at
           or (excluded.updated_at = t.updated_at
               and (excluded.fingerprint, excluded.payload, excluded.deleted)
                   is distinct from (t.fingerprint, t.payload, t.deleted));
    return merges;
end
$$;

create function sync.push_settings(uid uuid, r jsonb)
returns void language plpgsql set search_path = '' as $$
declare
    active text;
begin
    perform sync.check_row(r, 'settings', array['active_playlist_id', 'updated_at']);
    if jsonb_typeof(r -> 'active_playlist_id') = 'null' then
        active := null;
    else
        active := sync.text_of(r, 'settings', 'active_playlist_id', 64);
    end if;
    insert into sync.settings as t (user_id, active_playlist_id, updated_at, change)
    values (uid, active, sync.integer_of(r, 'settings', 'updated_at'), nextval('sync.change_numbers'))
    on conflict (user_id) do update
        set active_playlist_id = excluded.active_playlist_id, updated_at = excluded.updated_at, change = excluded.change
        where excluded.updated_at > t.updated_at
           or (excluded.updated_at = t.updated_at and excluded.active_playlist_id is distinct from t.active_playlist_id);
end
$$;

create function sync.push_progress(uid uuid, r jsonb)
returns void language plpgsql set search_path = '' as $$
begin
    perform sync.check_row(r, 'progress', array['profile_id', 'playlist_id', 'content_ref', 'kind',
                                                 'position_ms', 'duration_ms', 'updated_at']);
    insert into sync.progress as t (user_id, profile_id, playlist_id, content_ref, kind,
                                    position_ms, duration_ms, updated_at, change)
    values (uid, sync.text_of(r, 'progress', 'profile_id', 64), sync.text_of(r, 'progress', 'playlist_id', 64),
            sync.text_of(r, 'progress', 'content_ref', 1024), sync.kind_of(r, 'progress'),
            sync.integer_of(r, 'progress', 'position_ms'), sync.integer_of(r, 'progress', 'duration_ms'),
            sync.integer_of(r, 'progress', 'updated_at'), nextval('sync.change_numbers'))
    on conflict (user_id, profile_id, playlist_id, content_ref) do update
        set kind = excluded.kind, position_ms = excluded.position_ms, duration_ms = excluded.duration_ms,
            updated_at = excluded.updated_at, change = excluded.change
        where excluded.updated_at > t.updated_at
           or (excluded.updated_at = t.updated_at
               and (excluded.kind, excluded.position_ms, excluded.duration_ms)
                   is distinct from (t.kind, t.position_ms, t.duration_ms));
end
$$;

create function sync.push_favorite(uid uuid, r jsonb)
returns void language plpgsql set search_path = '' as $$
begin
    perform sync.check_row(r, 'favorites', array['profile_id', 'playlist_id', 'content_ref', 'kind',
                                                  'created_at', 'updated_at', 'deleted']);
    insert into sync.favorites as t (user_id, profile_id, playlist_id, content_ref, kind,
                                     created_at, updated_at, deleted, change)
    values (uid, sync.text_of(r, 'favorites', 'profile_id', 64), sync.text_of(r, 'favorites', 'playlist_id', 64),
            sync.text_of(r, 'favorites', 'content_ref', 1024), sync.kind_of(r, 'favorites'),
            sync.integer_of(r, 'favorites', 'created_at'), sync.integer_of(r, 'favorites', 'updated_at'),
            sync.boolean_of(r, 'favorites', 'deleted'), nextval('sync.change_numbers'))
    on conflict (user_id, profile_id, playlist_id, content_ref, kind) do update
        set created_at = excluded.created_at, updated_at = excluded.updated_at, deleted = excluded.deleted,
            change = excluded.change
        where excluded.updated_at > t.updated_at
           or (excluded.updated_at = t.updated_at
               and (excluded.created_at, excluded.deleted) is distinct from (t.created_at, t.deleted));
end
$$;

-- preferences, sorting and profile_settings share one shape.
create function sync.push_profile_data(uid uuid, area text, r jsonb)
returns void language plpgsql set search_path = '' as $$
begin
    perform sync.check_row(r, area, array['profile_id', 'data', 'updated_at']);
    if not r ? 'data' then
        perform sync.refuse(area || '.data is missing');
    end if;
    if octet_length((r -> 'data')::text) > 65536 then
        perform sync.refuse(area || '.data is larger than 64 KiB');
    end if;
    execute format(
        'insert into sync.%I as t (user_id, profile_id, data, updated_at, change) values ($1, $2, $3, $4, $5) '
        'on conflict (user_id, profile_id) do update '
        'set data = excluded.data, updated_at = excluded.updated_at, change = excluded.change '
        'where excluded.updated_at > t.updated_at '
        '   or (excluded.updated_at = t.updated_at and excluded.data is distinct from t.data)', area)
    using uid, sync.text_of(r, area, 'profile_id', 64), r -> 'data', sync.integer_of(r, area, 'updated_at'),
          nextval('sync.change_numbers');
end
$$;

create function public.sync_push(changes jsonb)
returns jsonb language plpgsql security invoker set search_path = '' as $$
declare
    uid uuid := sync.caller();
    areas constant text[] := array['profiles', 'playlists', 'progress', 'favorites', 'preferences',
                                   'sorting', 'profile_settings'];
    area text;
    member text;
    total integer := 0;
    held_verifier text;
    r jsonb;
    profile_merges jsonb := '{}';
    playlist_merges jsonb := '{}';
begin
    if jsonb_typeof(changes) is distinct from 'object' then
        perform sync.refuse('changes must be an object');
    end if;
    if octet_length(changes::text) > 2097152 then
        perform sync.refuse('changes are larger than 2 MiB');
    end if;
    for member in select jsonb_object_keys(changes) loop
        if member <> all (areas || array['verifier', 'settings']) then
            perform sync.refuse('changes have no member ' || member);
        end if;
    end loop;
    foreach area in array areas loop
        if changes ? area then
            if jsonb_typeof(changes -> area) is distinct from 'array' then
                perform sync.refuse(area || ' must be an array');
            end if;
            total := total + jsonb_array_length(changes -> area);
        end if;
    end loop;
    if total > 1000 then
        perform sync.refuse('a push holds at most 1000 rows');
    end if;
    if changes ? 'settings' and jsonb_typeof(changes -> 'settings') not in ('object', 'null') then
        perform sync.refuse('settings must be an object or null');
    end if;
    if jsonb_typeof(changes -> 'verifier') is distinct from 'string' then
        perform sync.refuse('verifier must be a text');
    end if;

    perform sync.lock_account(uid);
    select verifier into held_verifier from public.sync_keys where user_id = uid;
    if held_verifier is distinct from changes ->> 'verifier' then
        raise exception using errcode = 'P0001', message = 'sync_key_changed';
    end if;

    for r in select value from jsonb_array_elements(coalesce(changes -> 'profiles', '[]')) loop
        profile_merges := sync.push_profile(uid, r, profile_merges);
    end loop;
    for r in select value from jsonb_array_elements(coalesce(changes -> 'playlists', '[]')) loop
        playlist_merges := sync.push_playlist(uid, r, playlist_merges);
    end loop;
    if jsonb_typeof(changes -> 'settings') = 'object' then
        perform sync.push_settings(uid, changes -> 'settings');
    end if;
    for r in select value from jsonb_array_elements(coalesce(changes -> 'progress', '[]')) loop
        perform sync.push_progress(uid, r);
    end loop;
    for r in select value from jsonb_array_elements(coalesce(changes -> 'favorites', '[]')) loop
        perform sync.push_favorite(uid, r);
    end loop;
    foreach area in array array['preferences', 'sorting', 'profile_settings'] loop
        for r in select value from jsonb_array_elements(coalesce(changes -> area, '[]')) loop
            perform sync.push_profile_data(uid, area, r);
        end loop;
    end loop;

    return jsonb_build_object('profiles', profile_merges, 'playlists', playlist_merges);
end
$$;

revoke all on function sync.push_profile, sync.push_playlist, sync.push_settings, sync.push_progress,
    sync.push_favorite, sync.push_profile_data from public;
grant execute on function sync.push_profile, sync.push_playlist, sync.push_settings, sync.push_progress,
    sync.push_favorite, sync.push_profile_data to authenticated;
revoke all on function public.sync_push from public, anon;
grant execute on function public.sync_push to authenticated;
