#!/usr/bin/env bash
# Installs what the program needs (QUORVANTA_PACKAGES of packages.sh) with apt-get, through sudo
# when not root; with --tests also what only the tests need (QUORVANTA_TEST_PACKAGES and the
# tests' locale). Asks for nothing when all of it is there already.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/packages.sh"

tests=false
case "${1:-}" in
  "") ;;
  --tests) tests=true ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

wanted=("${QUORVANTA_PACKAGES[@]}")
if $tests; then
  wanted+=("${QUORVANTA_TEST_PACKAGES[@]}")
fi
missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if $tests; then
  # "de_DE.UTF-8" is listed as "de_DE.utf8".
  language=${QUORVANTA_TEST_LOCALE%%.*}
  installed=$(locale -a 2>/dev/null)
  if ! grep -qxF "$language.utf8" <<<"$installed"; then
    $sudo localedef -i "$language" -f UTF-8 "$QUORVANTA_TEST_LOCALE"
  fi
fi
