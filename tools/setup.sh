#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine (run as root).
# Quick when everything is already there: apt is only asked for what is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git python3
  ca-certificates  # npm fetches the browser tests' modules over HTTPS
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsqlite3-dev sqlite3 libpng-dev libstb-dev
  libcairo2-dev libmp3lame-dev libmpg123-dev fonts-roboto-unhinted
  openjdk-17-jdk-headless
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev xvfb xauth
  xdotool  # the window recording test's player: input from outside the game's process
  android-liblog-dev  # Android's log for the host build of the Android library
  clang libclang-rt-14-dev clang-format clang-tidy
  emscripten chromium nodejs
  firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 openbox  # the browser journeys' other engines
  file desktop-file-utils appstream lintian
  libcpp-httplib-dev nlohmann-json3-dev libsodium-dev libpqxx-dev  # the scores service (server/)
  postgresql  # the scores service's tests start a PostgreSQL of their own
)
# The browser tests' npm: Debian's package, unless the installed nodejs brings its own.
command -v npm > /dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
