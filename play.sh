#!/usr/bin/env bash
# Installs what is missing, builds and starts the game in a window.
# Extra arguments go to the game, for example: ./play.sh --size 768x1024
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh build
exec build/src/hidden_objects/hidden_objects "$@"
