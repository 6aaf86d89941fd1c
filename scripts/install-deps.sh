#!/usr/bin/env bash
# Installs every Debian package the build, the programs and the tests need.
# Idempotent and quick when everything is present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libqt6svg6
  libgl-dev
  libsqlite3-dev sqlite3 libsodium-dev zlib1g-dev libxlsxwriter-dev libpq-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libcli11-dev pigz
  postgresql postgresql-client
  poppler-utils fonts-dejavu-core fonts-noto-core
  hledger
  fontconfig
  libzip-dev
  qt6-charts-dev
  libqt6opengl6-dev
  breeze-icon-theme
  ledger
  file dpkg-dev lintian desktop-file-utils appstream help2man librsvg2-bin
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
