#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need.
# Only missing packages are installed; as root directly, otherwise via sudo.
set -euo pipefail

PACKAGES=(
  # build
  g++ clang cmake ninja-build make pkg-config
  # program
  qt6-base-dev libqt6svg6-dev fonts-liberation libcups2-dev zlib1g-dev glabels-data libzint-dev
  # tests
  libgtest-dev libgmock-dev libzbar-dev libzxing-dev poppler-utils cups cups-client cups-bsd
  libclang-rt-14-dev
  # benchmarks
  libbenchmark-dev barcode python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
