#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need.
# Only missing packages are installed, as root directly, otherwise via sudo;
# with everything there it runs nothing. Names are real packages, never
# virtual ones (those are never "installed", so apt would run every time).
set -euo pipefail

PACKAGES=(
  # build
  g++ clang clang-format git cmake ninja-build make pkg-config
  # program
  qt6-base-dev qt6-svg-dev fonts-liberation libcups2-dev zlib1g-dev libdeflate-dev glabels-data libzint-dev libpq-dev
  # tests
  libgtest-dev libgmock-dev libzbar-dev libzxing-dev poppler-utils cups cups-client cups-bsd
  libclang-rt-14-dev postgresql strace ghostscript fonts-urw-base35
  # real locales for the tests, made with localedef from their sources
  locales
  # tests of the installed files: desktop entry, AppStream metainfo, man page;
  # the Debian package: cpack's dpkg-shlibdeps and file, its checker
  desktop-file-utils appstream man-db dpkg-dev file lintian
  # benchmarks: the peers beside us (GNU barcode, its PostScript through
  # ps2pdf, zint's batch mode), each child's peak memory through GNU time,
  # CUPS's pdftoraster and a PPD that ppdc makes of its sample drivers
  libbenchmark-dev barcode python3 zint time cups-ppdc cups-filters-core-drivers
  # translations: lupdate and lrelease, the CMake package that finds them
  # (Qt6LinguistTools), and Qt's own texts (qtbase_de.qm) for its dialogs
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
)

missing_packages() {
  local p
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$p"
    fi
  done
}

mapfile -t missing < <(missing_packages)
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

# A name that apt accepted but dpkg does not list as installed is a virtual
# one (apt picked a provider): the list must name the real package.
mapfile -t still < <(missing_packages)
if [ ${#still[@]} -ne 0 ]; then
  echo "install-deps.sh: not installed under these names (virtual or unknown packages): ${still[*]}" >&2
  exit 1
fi
