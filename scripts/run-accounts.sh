#!/usr/bin/env bash
# Installs what is missing, builds, prepares a demo data root on embedded SQLite and starts
# the accounting program on it (ORBALT_RUN_PROGRAM=stock: the stock program, see run-stock.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
BUILD_DIR=${ORBALT_BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

export ORBALT_DATA_ROOT=${ORBALT_DATA_ROOT:-$HOME/.local/share/orbalt-demo/Data}
export ORBALT_CONFIG_DIR=${ORBALT_CONFIG_DIR:-$HOME/.local/share/orbalt-demo/config}
export ORBALT_PASSWORD=${ORBALT_PASSWORD:-7593}
export ORBALT_BACKEND=sqlite
ORBALT="$BUILD_DIR/tools/orbalt/orbalt"
if [ ! -f "$ORBALT_DATA_ROOT/master.db" ]; then
  "$ORBALT" init
  "$ORBALT" demo
fi

PROGRAM=${ORBALT_RUN_PROGRAM:-accounts}
if [ -x "$BUILD_DIR/$PROGRAM/$PROGRAM" ]; then
  exec "$BUILD_DIR/$PROGRAM/$PROGRAM"
fi
echo
echo "The $PROGRAM program is not built yet; this is the demo data root it will open:"
echo "  data root: $ORBALT_DATA_ROOT"
"$ORBALT" company list
"$ORBALT" year list
echo "Inspect a year with: sqlite3 \"$ORBALT_DATA_ROOT/1/$(date +%Y)/year.db\" '.tables'"
