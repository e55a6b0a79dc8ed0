#!/usr/bin/env bash
# Builds quizkonfig if needed and starts it in the current folder.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
(cd "$here" && cmake --preset app >/dev/null && cmake --build --preset app >/dev/null)
exec "$here/build/app/quizkonfig"
