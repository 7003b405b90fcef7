#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh build
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
export MESA_SHADER_CACHE_DISABLE=true
export XDG_DATA_HOME="${XDG_DATA_HOME:-$(mktemp -d)}"
ctest --test-dir build --output-on-failure -j"$(nproc)"
