#!/usr/bin/env bash
# Builds quizkonfig if needed and starts it in the current folder.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
(cd "$here" && cmake --preset default >/dev/null && cmake --build --preset default --target quizkonfig >/dev/null)
exec "$here/build/default/quizkonfig"
