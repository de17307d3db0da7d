#!/usr/bin/env bash
# Installs, only where missing, every Debian package the build, the tests and the program need.
# Safe to run again: packages already present are skipped and apt is not touched.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # Qt 6
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  qt6-multimedia-dev qt6-serialport-dev libqt6opengl6-dev
  qt6-l10n-tools libxkbcommon-dev
  # decoding, zip
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libzip-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # the convertor's benchmark compares with the ffmpeg command; its tests encode inputs with it
  ffmpeg
  # CD drives and discs, CD title look-up, drive arrival, tags, spreadsheet lists
  libcdio-dev libcdio-paranoia-dev libcddb2-dev libudev-dev libtag1-dev libfreexl-dev
  # time-stretch (the benchmark compares with soundstretch)
  libsoundtouch-dev soundstretch
  # DAQ cards, joysticks
  libcomedi-dev libsdl2-dev
  # web windows, desktop secret store
  qt6-webengine-dev libsecret-1-dev
  # sanitizer and fuzz builds: clang with its sanitizer and libFuzzer runtimes
  clang libclang-rt-14-dev
  # server database for the server-database tests
  postgresql postgresql-client
  # the station database's server writes talk to the server's own client library
  libpq-dev
  # stable font metrics, screenshots, PDF checks
  fonts-liberation fonts-dejavu-core xvfb xauth poppler-utils xdotool
  # a window manager on the virtual screen, for the tests of how windows stack, and xprop to read it
  openbox x11-utils
  # SQLite shell for inspecting station databases; the station database's file writes bind
  # their values through the engine's own library
  sqlite3 libsqlite3-dev
)

# A name counts as installed when a real package of that name is installed, or an installed
# package provides it (a virtual name), so a run with everything present never calls apt.
installed=$(dpkg-query -W -f='${db:Status-Abbrev}|${Package}|${Provides}\n' 2>/dev/null | awk -F'|' '
  $1 ~ /^ii/ {
    print $2
    n = split($3, provided, ",")
    for (i = 1; i <= n; i++) { name = provided[i]; sub(/^ +/, "", name); sub(/ .*/, "", name); if (name != "") print name }
  }' | sort -u)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! grep -qxF "$p" <<<"$installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
