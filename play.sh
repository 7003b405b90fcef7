#!/usr/bin/env bash
# Installs what is missing, builds and starts the application in a window:
# the wrapper hosting the game, as a player installs it. With --game first,
# the game runs on its own instead.
# Extra arguments go to the program, for example:
#   ./play.sh --dev                  the wrapper with the developer's descriptor
#   ./play.sh --launcher             the launcher: a picker of games, one after another
#   ./play.sh --game --size 768x1024 the game alone in a tablet-sized window
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh build
if [ "${1:-}" = "--game" ]; then
  shift
  exec build/src/hidden_objects/hidden_objects "$@"
fi
if [ "${1:-}" = "--launcher" ]; then
  shift
  # The picker is drawn for a 600 x 1024 stage; the descriptor sizes the
  # window to fit a laptop screen.
  exec build/src/wrapper/copper_moths_wrapper --descriptor content/wrapper/application-launcher.xml --size 600x1024 "$@"
fi
exec build/src/wrapper/copper_moths_wrapper "$@"
