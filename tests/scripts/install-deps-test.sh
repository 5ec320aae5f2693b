#!/usr/bin/env bash
# Runs scripts/install-deps.sh as a user (not root) with apt-get, dpkg-query, sudo, locale and
# localedef replaced by stubs that record their calls: the program's install asks sudo for nothing
# when the program's packages are there, whatever the tests lack; --tests adds the test-only
# packages and the locale. Usage: install-deps-test.sh <source folder>
set -euo pipefail
source_dir=$1
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
log=$stubs/calls
missing_file=$stubs/missing

stub() {
  printf '#!/usr/bin/env bash\n%s\n' "$2" > "$stubs/$1"
  chmod +x "$stubs/$1"
}
stub id 'echo 1000'
stub sudo "echo \"sudo \$*\" >> '$log'"
stub apt-get "echo \"apt-get \$*\" >> '$log'"
stub localedef "echo \"localedef \$*\" >> '$log'"
stub locale 'printf "C\nC.utf8\nPOSIX\n"'
# A package named in the file "missing" is not installed; every other one is.
stub dpkg-query "grep -qxF \"\${!#}\" '$missing_file' 2>/dev/null || printf 'install ok installed'"

failures=0
# check <what> <missing packages> <arguments> <expected calls, one a line>
check() {
  printf '%s' "$2" | tr ' ' '\n' > "$missing_file"
  : > "$log"
  PATH=$stubs:$PATH bash "$source_dir/scripts/install-deps.sh" $3 > /dev/null
  local calls
  calls=$(cat "$log")
  if [ "$calls" != "$4" ]; then
    printf 'FAILED: %s\n  expected: %s\n  got:      %s\n' "$1" "$4" "$calls"
    failures=$((failures + 1))
  fi
}

check "the program's packages there, the tests' missing" "xvfb" "" ""
check "a package of the program missing" "cmake xvfb" "" \
  "sudo apt-get update -q
sudo apt-get install -y -q --no-install-recommends cmake"
check "the tests' package and the locale missing" "xvfb" "--tests" \
  "sudo apt-get update -q
sudo apt-get install -y -q --no-install-recommends xvfb
sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8"
[ "$failures" -eq 0 ] && echo "install-deps: all cases passed"
exit "$failures"
