#!/usr/bin/env bash
# Installs whatever this machine lacks, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps
tools/test-linux
tools/test-windows
tools/test-sanitizers
tools/test-fuzz
