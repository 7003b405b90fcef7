#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when
# they are missing. Uses sudo when not run as root.
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev
  libhyphen-dev hyphen-en-us libcpp-httplib-dev libfontconfig-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri libegl-mesa0 xvfb xauth xdotool libx11-dev
  fonts-dejavu-core fonts-font-awesome fonts-liberation2 fonts-urw-base35
  clang libclang-rt-14-dev
  libwebkit2gtk-4.1-dev libgtk-3-dev
  # The picture generators under tools/content.
  python3-pil
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
