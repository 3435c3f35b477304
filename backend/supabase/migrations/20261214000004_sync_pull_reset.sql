-- sync_pull(since, max_rows): the account's rows changed after the cursor, oldest change first,
-- at most max_rows of them, with the cursor after the page, whether more follow, and the
-- account's verifier. The page is read by one statement, so it comes from one snapshot.

create function public.sync_pull(since bigint, max_rows integer default 500)
returns jsonb language plpgsql stable security invoker set search_path = '' as $$
declare
    uid uuid := sync.caller();
    page_size integer;
    page jsonb;
    rows_in_page integer;
    last_change bigint;
    held_verifier text;
    settings_row jsonb;
begin
    if since is null or since < 0 then
        perform sync.refuse('since must be a whole number from 0');
    end if;
    page_size := least(greatest(coalesce(max_rows, 500), 1), 1000);

    with changed as (
        (select 'profiles' as area, change,
                jsonb_build_object('id', id, 'name', name, 'avatar', avatar, 'updated_at', updated_at,
                                   'deleted', deleted) as row
         from sync.profiles where user_id = uid and change > since order by change limit page_size + 1)
        union all
        (select 'playlists', change,
                jsonb_build_object('id', id, 'fingerprint', fingerprint, 'payload', payload,
                                   'updated_at', updated_at, 'deleted', deleted)
         from sync.playlists where user_id = uid and change > since order by change limit page_size + 1)
        union all
        (select 'settings', change,
                jsonb_build_object('active_playlist_id', active_playlist_id, 'updated_at', updated_at)
         from sync.settings where user_id = uid and change > since)
        union all
        (select 'progress', change,
                jsonb_build_object('profile_id', profile_id, 'playlist_id', playlist_id, 'content_ref', content_ref,
                                   'kind', kind, 'position_ms', position_ms, 'duration_ms', duration_ms,
                                   'updated_at', updated_at)
         from sync.progress where user_id = uid and change > since order by change limit page_size + 1)
        union all
        (select 'favorites', change,
                jsonb_build_object('profile_id', profile_id, 'playlist_id', playlist_id, 'content_ref', content_ref,
                                   'kind', kind, 'created_at', created_at, 'updated_at', updated_at,
                                   'deleted', deleted)
         from sync.favorites where user_id = uid and change > since order by change limit page_size + 1)
        union all
        (select 'preferences', change,
                jsonb_build_object('profile_id', profile_id, 'data', data, 'updated_at', updated_at)
         from sync.preferences where user_id = uid and change > since order by change limit page_size + 1)
        union all
        (select 'sorting', change,
                jsonb_build_object('profile_id', profile_id, 'data', data, 'updated_at', updated_at)
         from sync.sorting where user_id = uid and change > since order by change limit page_size + 1)
        union all
        (select 'profile_settings', change,
                jsonb_build_object('profile_id', profile_id, 'data', data, 'updated_at', updated_at)
         from sync.profile_settings where user_id = uid and change > since order by change limit page_size + 1)
    ),
    ordered as (
        select area, change, row, row_number() over (order by change) as position from changed
    )
    select coalesce(jsonb_agg(jsonb_build_object('area', area, 'change', change, 'row', row) order by change)
                        filter (where position <= page_size), '[]'),
           count(*)
    into page, rows_in_page
    from ordered;

    select verifier into held_verifier from public.sync_keys where user_id = uid;
    last_change := coalesce((select max((e ->> 'change')::bigint) from jsonb_array_elements(page) e), since);
    select e -> 'row' into settings_row from jsonb_array_elements(page) e where e ->> 'area' = 'settings';

    return jsonb_build_object(
        'verifier', held_verifier,
        'cursor', last_change,
        'more', rows_in_page > page_size,
        'profiles', sync.rows_of(page, 'profiles'),
        'playlists', sync.rows_of(page, 'playlists'),
        'progress', sync.rows_of(page, 'progress'),
        'favorites', sync.rows_of(page, 'favorites'),
        'preferences', sync.rows_of(page, 'preferences'),
        'sorting', sync.rows_of(page, 'sorting'),
        'profile_settings', sync.rows_of(page, 'profile_settings'),
        'settings', settings_row);
end
$$;

create function sync.rows_of(page jsonb, wanted text)
returns jsonb language sql immutable set search_path = '' as $$
    select coalesce(jsonb_agg(e -> 'row' order by (e ->> 'change')::bigint), '[]')
    from jsonb_array_elements(page) e where e ->> 'area' = wanted
$$;

-- sync_reset(): forgets everything the account synchronised, its key parameters included.
create function public.sync_reset()
returns void language plpgsql security invoker set search_path = '' as $$
declare
    uid uuid := sync.caller();
begin
    perform sync.lock_account(uid);
    delete from sync.profiles where user_id = uid;
    delete from sync.playlists where user_id = uid;
    delete from sync.settings where user_id = uid;
    delete from sync.progress where user_id = uid;
    delete from sync.favorites where user_id = uid;
    delete from sync.preferences where user_id = uid;
    delete from sync.sorting where user_id = uid;
    delete from sync.profile_settings where user_id = uid;
    delete from public.sync_keys where user_id = uid;
end
$$;

revoke all on function sync.rows_of from public;
grant execute on function sync.rows_of to authenticated;
revoke all on function public.sync_pull, public.sync_reset from public, anon;
grant execute on function public.sync_pull, public.sync_reset to authenticated;
