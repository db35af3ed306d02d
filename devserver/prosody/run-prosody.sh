#!/usr/bin/env bash
# Starts the local chat server for a local run: prosody on 127.0.0.1, in the foreground,
# with its data in DATA_DIR, the chat domain of the built-in configuration and one chat
# account per demo user of devserver/data/demo-users.json (same name and password).
#
#   devserver/prosody/run-prosody.sh DATA_DIR [PORT] [DOMAIN]
#
# PORT defaults to 5222 and DOMAIN to anlan.local (the application's built-in chat
# configuration). Clients must use TLS: at its first start in DATA_DIR it makes a self-signed
# certificate, DATA_DIR/certs/DOMAIN.crt (kept for later starts), which the application is
# told to trust with "chatCertificate" in its home's config.json (scripts/run does that).
# Stop it by its process id (it runs in the foreground; prosody writes DATA_DIR/prosody.pid
# as well).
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
cert="$data/certs/$domain.crt"
key="$data/certs/$domain.key"
if [ ! -s "$cert" ] || [ ! -s "$key" ]; then
  command -v openssl >/dev/null || { echo "run-prosody: openssl is not installed" >&2; exit 1; }
  openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=$domain" \
    -addext "subjectAltName=DNS:$domain" -keyout "$key" -out "$cert" >/dev/null 2>&1 ||
    { echo "run-prosody: could not make the certificate" >&2; exit 1; }
fi
echo "run-prosody: certificate $cert"
sed -e "s#@DATA@#$data#g" -e "s#@PORT@#$port#g" -e "s#@DOMAIN@#$domain#g" \
    -e "s#@ENCRYPTION@#true#g" -e "s#@TLS_MODULE@#\"tls\";#g" \
    -e "s#@SSL@#ssl = { key = \"$key\"; certificate = \"$cert\"; }#g" \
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
