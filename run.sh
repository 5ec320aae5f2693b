#!/usr/bin/env bash
# Installs what is needed, builds the reader (release build) and starts it
# with the comic files given on the command line.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

"$root/scripts/install-deps.sh"
"$root/scripts/build-program.sh"
exec "${QUORVANTA_BUILD:-$root/build/release}/app/quorvanta" "$@"
