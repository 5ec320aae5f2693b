#!/usr/bin/env bash
# Installs every package of packages.sh with apt-get (through sudo when not
# root), skipping the install when all of them are present already, then
# generates the tests' locale when it is missing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/packages.sh"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

missing=()
for package in "${QUORVANTA_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# "de_DE.UTF-8" is listed as "de_DE.utf8".
language=${QUORVANTA_TEST_LOCALE%%.*}
installed=$(locale -a 2>/dev/null)
if ! grep -qxF "$language.utf8" <<<"$installed"; then
  $sudo localedef -i "$language" -f UTF-8 "$QUORVANTA_TEST_LOCALE"
fi
