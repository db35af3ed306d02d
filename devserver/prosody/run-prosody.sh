#!/usr/bin/env bash
# Starts the local chat server for a local run: prosody on 127.0.0.1, in the foreground,
# with its data in DATA_DIR, the chat domain of the built-in configuration and one chat
# account per demo user of devserver/data/demo-users.json (same name and password).
#
#   devserver/prosody/run-prosody.sh DATA_DIR [PORT] [DOMAIN]
#
# PORT defaults to 5222 and DOMAIN to anlan.local (the application's built-in chat
# configuration). Stop it by its process id (it runs in the foreground; prosody writes
# DATA_DIR/prosody.pid as well).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
data="${1:?usage: run-prosody.sh DATA_DIR [PORT] [DOMAIN]}"
port="${2:-5222}"
domain="${3:-anlan.local}"
users="$here/../data/demo-users.json"

command -v prosody >/dev/null || { echo "run-prosody: prosody is not installed" >&2; exit 1; }
mkdir -p "$data/certs"
data="$(cd "$data" && pwd)"
config="$data/prosody.cfg.lua"
sed -e "s#@DATA@#$data#g" -e "s#@PORT@#$port#g" -e "s#@DOMAIN@#$domain#g" \
    -e "s#@ENCRYPTION@#false#g" -e "s#@SSL@##g" -e "s#@TLS_MODULE@##g" \
    "$here/prosody.cfg.lua.in" > "$config"
# The demo users' shared roster groups, so the chat address book shows them by group.
sed -e "s#@DOMAIN@#$domain#g" "$here/groups.txt.in" > "$data/groups.txt"

# One account per demo user: the user's name (lower-cased, as the login stores it) and
# password, read from the one-line entries of the demo data.
grep -o '"userName": *"[^"]*", *"password": *"[^"]*"' "$users" |
  sed -e 's/"userName": *"\([^"]*\)", *"password": *"\([^"]*\)"/\1 \2/' |
  while read -r name password; do
    prosodyctl --config "$config" register "$(echo "$name" | tr '[:upper:]' '[:lower:]')" \
      "$domain" "$password" >/dev/null 2>&1 ||
      echo "run-prosody: could not make the chat account $name" >&2
  done

exec prosody --config "$config" -F
