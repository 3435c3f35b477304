-- Pairing: a device that is not signed in asks for a code (pair_start), shows it, and polls
-- (pair_poll) until a signed-in device approves or denies it (pair_approve). The device code is a
-- bearer secret, so only its hash is kept. Only the pairing functions reach these rows.

create table sync.pairings (
    device_code_hash text primary key,
    user_code text not null,
    platform text not null,
    device_name text not null,
    caller text not null,
    created_at timestamptz not null default now(),
    expires_at timestamptz not null,
    poll_interval integer not null,
    last_poll_at timestamptz,
    status text not null default 'pending' check (status in ('pending', 'approved', 'denied', 'delivered')),
    approved_by uuid references auth.users (id) on delete cascade,
    sealed_keys text
);
create unique index pairings_open_codes on sync.pairings (user_code) where status = 'pending';
create index pairings_callers on sync.pairings (caller, created_at);
create index pairings_expiry on sync.pairings (expires_at);
alter table sync.pairings enable row level security;
revoke all on sync.pairings from public, anon, authenticated;

create function sync.code_hash(code text)
returns text language sql immutable set search_path = '' as $$
    select encode(sha256(convert_to(code, 'UTF8')), 'hex')
$$;

-- 32 random bytes as Base64url; gen_random_uuid draws from the server's strong random source.
create function sync.random_bytes()
returns bytea language sql volatile set search_path = '' as $$
    select sha256(uuid_send(gen_random_uuid()) || uuid_send(gen_random_uuid()) || uuid_send(gen_random_uuid()))
$$;

-- Eight characters without the easily confused ones (0, 1, I, O); 256 is a multiple of 32, so
-- every character is equally likely.
create function sync.new_user_code()
returns text language plpgsql volatile set search_path = '' as $$
declare
    alphabet constant text := 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';
    bytes bytea := sync.random_bytes();
    code text := '';
begin
    for i in 0..7 loop
        code := code || substr(alphabet, get_byte(bytes, i) % 32 + 1, 1);
    end loop;
    return code;
end
$$;

create function public.pair_start(platform text, device_name text, caller text default 'unknown')
returns jsonb language plpgsql volatile security definer set search_path = '' as $$
declare
    -- A deployment may change the limit with: alter database postgres set olva.pair_starts_per_minute = N
    starts_per_minute constant integer :=
        coalesce(nullif(current_setting('olva.pair_starts_per_minute', true), '')::integer, 5);
    lifetime constant interval := interval '10 minutes';
    interval_seconds constant integer := 5;
    recent integer;
    oldest timestamptz;
    device_code text;
    user_code text;
begin
    if platform is null or length(platform) not between 1 and 32 then
        perform sync.refuse('platform must be 1 to 32 characters');
    end if;
    device_name := left(coalesce(device_name, ''), 60);
    caller := left(coalesce(nullif(caller, ''), 'unknown'), 100);

    delete from sync.pairings where expires_at < now() - interval '1 day';

    select count(*), min(created_at) into recent, oldest
    from (select created_at from sync.pairings p
          where p.caller = pair_start.caller and p.created_at > now() - interval '1 minute'
          order by created_at desc limit starts_per_minute) newest;
    if recent >= starts_per_minute then
        return jsonb_build_object('status', 'slowDown',
            'retryIn', greatest(1, ceil(extract(epoch from oldest + interval '1 minute' - now())))::integer);
    end if;

    device_code := translate(encode(sync.random_bytes(), 'base64'), '+/=', '-_');
    for attempt in 1..5 loop
        user_code := sync.new_user_code();
        begin
            insert into sync.pairings (device_code_hash, user_code, platform, device_name, caller,
                                       expires_at, poll_interval)
            values (sync.code_hash(device_code), user_code, platform, device_name, caller,
                    now() + lifetime, interval_seconds);
            return jsonb_build_object('status', 'pending', 'deviceCode', device_code, 'userCode', user_code,
                                      'interval', interval_seconds,
                                      'expiresIn', extract(epoch from lifetime)::integer);
        exception when unique_violation then
            -- Another open pairing drew the same user code; draw again.
        end;
    end loop;
    raise exception using errcode = '55000', message = 'no free pairing code';
end
$$;

-- Polls a pairing. "approved" is answered once, with the approving account's address so the
-- caller can issue a sign-in for it; afterwards the device code is used up and reads "invalid".
create function public.pair_poll(device_code text)
returns jsonb language plpgsql volatile security definer set search_path = '' as $$
declare
    p sync.pairings;
    keys text;
    approver_email text;
begin
    select * into p from sync.pairings where device_code_hash = sync.code_hash(coalesce(device_code, ''))
    for update;
    if not found or p.status = 'delivered' then
        return jsonb_build_object('status', 'invalid');
    end if;
    if p.status = 'denied' then
        return jsonb_build_object('status', 'denied');
    end if;
    if p.expires_at <= now() then
        return jsonb_build_object('status', 'expired');
    end if;
    if p.last_poll_at is not null and p.last_poll_at > now() - make_interval(secs => p.poll_interval) then
        update sync.pairings set last_poll_at = now() where device_code_hash = p.device_code_hash;
        return jsonb_build_object('status', 'slowDown', 'interval', p.poll_interval);
    end if;
    if p.status = 'pending' then
        update sync.pairings set last_poll_at = now() where device_code_hash = p.device_code_hash;
        return jsonb_build_object('status', 'pending', 'interval', p.poll_interval);
    end if;
    keys := p.sealed_keys;
    update sync.pairings set status = 'delivered', sealed_keys = null, last_poll_at = now()
    where device_code_hash = p.device_code_hash;
    select email into approver_email from auth.users where id = p.approved_by;
    if approver_email is null then
        return jsonb_build_object('status', 'invalid');
    end if;
    return jsonb_build_object('status', 'approved', 'userId', p.approved_by, 'email', approver_email,
                              'sealedKeys', keys);
end
$$;

-- The signed-in caller approves or denies the pairing that shows this user code.
create function public.pair_approve(user_code text, decision text, sealed_keys text default null)
returns jsonb language plpgsql volatile security definer set search_path = '' as $$
declare
    uid uuid := sync.caller();
    code text := upper(regexp_replace(coalesce(user_code, ''), '[^A-Za-z0-9]', '', 'g'));
    p sync.pairings;
begin
    if decision is null or decision not in ('approve', 'deny') then
        perform sync.refuse('decision must be approve or deny');
    end if;
    if sealed_keys is not null and length(sealed_keys) > 4096 then
        perform sync.refuse('sealed keys are longer than 4096 characters');
    end if;
    select * into p from sync.pairings where pairings.user_code = code and status = 'pending' for update;
    if not found then
        return jsonb_build_object('status', 'invalid');
    end if;
    if p.expires_at <= now() then
        return jsonb_build_object('status', 'expired');
    end if;
    update sync.pairings
    set status = case when decision = 'approve' then 'approved' else 'denied' end,
        approved_by = case when decision = 'approve' then uid end,
        sealed_keys = case when decision = 'approve' then pair_approve.sealed_keys end
    where device_code_hash = p.device_code_hash;
    return jsonb_build_object('status', case when decision = 'approve' then 'approved' else 'denied' end,
                              'platform', p.platform, 'deviceName', p.device_name);
end
$$;

revoke all on function sync.code_hash, sync.random_bytes, sync.new_user_code from public, authenticated;
revoke all on function public.pair_start, public.pair_poll, public.pair_approve from public, anon, authenticated, service_role;
grant execute on function public.pair_start, public.pair_poll to service_role;
grant execute on function public.pair_approve to authenticated;
