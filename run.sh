#!/usr/bin/env bash
# Builds quizkonfig if needed and starts it in the current folder.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$here/build/app/quizkonfig"

# A build takes half a minute the first time: say so on standard error, rather than leave the
# screen blank, whenever there is anything to build (no program yet, or a source newer than it).
changed() {
  find "$here" \( -path "$here/build" -o -path "$here/.git" \) -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name CMakeLists.txt -o -name '*.json' -o -name '*.cmake' \) \
    -newer "$program" -print -quit
}
if [ ! -x "$program" ] || [ -n "$(changed)" ]; then
  echo "quizkonfig: bygger programmet først, det kan ta et halvt minutt ..." >&2
fi

# The build's own output is shown only when it fails.
log="$(mktemp)"
if ! (cd "$here" && cmake --preset app && cmake --build --preset app) >"$log" 2>&1; then
  echo "quizkonfig: byggingen mislyktes:" >&2
  cat "$log" >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"
exec "$program" "$@"
