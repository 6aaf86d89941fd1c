#!/usr/bin/env bash
# Installs what is missing, builds, prepares a demo data root on embedded SQLite (the same one
# run-accounts.sh uses) and starts the stock control program on it.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
BUILD_DIR=${ORBALT_BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target orbalt stock

export ORBALT_DATA_ROOT=${ORBALT_DATA_ROOT:-$HOME/.local/share/orbalt-demo/Data}
export ORBALT_CONFIG_DIR=${ORBALT_CONFIG_DIR:-$HOME/.local/share/orbalt-demo/config}
export ORBALT_PASSWORD=${ORBALT_PASSWORD:-7593}
export ORBALT_BACKEND=sqlite
ORBALT="$BUILD_DIR/tools/orbalt/orbalt"
if [ ! -f "$ORBALT_DATA_ROOT/master.db" ]; then
  "$ORBALT" init
  "$ORBALT" demo
fi

exec "$BUILD_DIR/stock/stock"
