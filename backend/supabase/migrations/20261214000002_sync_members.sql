-- Reading one member of a pushed row with its type checked. A wrong or missing member refuses the
-- whole push (SQLSTATE 22023, answered with status 400); nothing of it is stored.

create function sync.refuse(what text) returns void
language plpgsql volatile set search_path = '' as $$
begin
    raise exception using errcode = '22023', message = 'invalid_change: ' || what;
end
$$;

create function sync.text_of(r jsonb, area text, member text, max_length integer, allow_empty boolean default false)
returns text language plpgsql immutable set search_path = '' as $$
declare
    value text;
begin
    if jsonb_typeof(r -> member) is distinct from 'string' then
        perform sync.refuse(format('%s.%s must be a text', area, member));
    end if;
    value := r ->> member;
    if length(value) > max_length or (length(value) = 0 and not allow_empty) then
        perform sync.refuse(format('%s.%s must be 1 to %s characters', area, member, max_length));
    end if;
    return value;
end
$$;

create function sync.integer_of(r jsonb, area text, member text)
returns bigint language plpgsql immutable set search_path = '' as $$
declare
    value numeric;
begin
    if jsonb_typeof(r -> member) is distinct from 'number' then
        perform sync.refuse(format('%s.%s must be a number', area, member));
    end if;
    value := (r ->> member)::numeric;
    -- Whole numbers a JSON reader keeps exactly.
    if value <> trunc(value) or value < 0 or value > 9007199254740991 then
        perform sync.refuse(format('%s.%s must be a whole number from 0', area, member));
    end if;
    return value::bigint;
end
$$;

create function sync.boolean_of(r jsonb, area text, member text)
returns boolean language plpgsql immutable set search_path = '' as $$
begin
    if jsonb_typeof(r -> member) is distinct from 'boolean' then
        perform sync.refuse(format('%s.%s must be true or false', area, member));
    end if;
    return (r -> member)::boolean;
end
$$;

create function sync.kind_of(r jsonb, area text)
returns text language plpgsql immutable set search_path = '' as $$
declare
    value text := sync.text_of(r, area, 'kind', 16);
begin
    if value !~ '^[A-Z_]+$' then
        perform sync.refuse(format('%s.kind must be a content kind name', area));
    end if;
    return value;
end
$$;

-- A row must be an object with exactly the expected members.
create function sync.check_row(r jsonb, area text, members text[])
returns void language plpgsql immutable set search_path = '' as $$
declare
    extra text;
begin
    if jsonb_typeof(r) is distinct from 'object' then
        perform sync.refuse(format('%s rows must be objects', area));
    end if;
    select k into extra from jsonb_object_keys(r) k where k <> all (members) limit 1;
    if extra is not null then
        perform sync.refuse(format('%s rows have no member %s', area, extra));
    end if;
end
$$;

-- Pushes of one account run one after another (the transaction holds this until it ends).
create function sync.lock_account(uid uuid)
returns void language sql set search_path = '' as $$
    select pg_advisory_xact_lock(('x' || left(md5(uid::text), 16))::bit(64)::bigint)
$$;

create function sync.caller()
returns uuid language plpgsql stable set search_path = '' as $$
declare
    uid uuid := auth.uid();
begin
    if uid is null then
        raise exception using errcode = '42501', message = 'not_signed_in';
    end if;
    return uid;
end
$$;

revoke all on all functions in schema sync from public;
grant execute on all functions in schema sync to authenticated;
