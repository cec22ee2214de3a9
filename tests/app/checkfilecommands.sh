#!/usr/bin/env bash
# dayloom --import and --export without a window, in a scratch home: what they print, their exit
# status, and an export read back by python3-icalendar.
set -euo pipefail
dayloom="$1"
fixtures="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run"
export DISPLAY= WAYLAND_DISPLAY= TZ=Europe/Berlin
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

expect() { # expected status, text the output must hold, command...
  local expected="$1" text="$2" status=0; shift 2
  output="$("$@" 2>&1)" || status=$?
  if [ "$status" != "$expected" ] || ! grep -qF -- "$text" <<<"$output"; then
    echo "FAIL: $* gave $status: $output (wanted $expected and \"$text\")"; exit 1
  fi
}

expect 0 "Added 5, updated 0" "$dayloom" --import "$fixtures/series.ics"
expect 0 "Added 0, updated 0, already here 5" "$dayloom" --import "$fixtures/series.ics"
expect 0 "Added 2, updated 0" "$dayloom" --import "$fixtures/one-broken.ics"
expect 0 'Skipped "Broken one"' "$dayloom" --import "$fixtures/one-broken.ics"
expect 1 "not a calendar file" "$dayloom" --import "$fixtures/photo.ics"
expect 1 "cannot read" "$dayloom" --import "$scratch/missing.ics"
expect 2 "--from and --to go with --export" "$dayloom" --import "$fixtures/series.ics" --from 2026-03-01
expect 0 "Exported 7 events" "$dayloom" --export "$scratch/all.ics"
expect 0 "Exported 2 events" "$dayloom" --export "$scratch/march.ics" --from 2026-03-10 --to 2026-03-11

/usr/bin/python3 - "$scratch/all.ics" <<'PY'
import icalendar, sys
calendar = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
events = calendar.walk('VEVENT')
uids = sorted({str(e['UID']) for e in events})
assert uids == ['choir@example.org', 'good-1@example.org', 'good-2@example.org'], uids
choir = [e for e in events if str(e['UID']) == 'choir@example.org']
assert any(str(e.get('SUMMARY')) == 'Choir concert' for e in choir), choir
assert [str(z['TZID']) for z in calendar.walk('VTIMEZONE')] == ['Europe/Berlin']
PY
echo "ok"
