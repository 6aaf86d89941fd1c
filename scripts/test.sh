#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest, on SQLite and on
# a private PostgreSQL cluster that lives only for this run.
set -euo pipefail
cd "$(dirname "$0")/.."
TOP=$PWD

./scripts/install-deps.sh
# ccache hits across clones in other folders too.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
BUILD_DIR=${ORBALT_BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

PG_DIR=$(mktemp -d /tmp/orbalt-pg.XXXXXX)
chmod 755 "$PG_DIR"
trap '"$TOP/scripts/pg-cluster.sh" stop "$PG_DIR/cluster"; rm -rf "$PG_DIR"' EXIT
ORBALT_TEST_PG=$("$TOP/scripts/pg-cluster.sh" start "$PG_DIR/cluster" "${ORBALT_TEST_PG_PORT:-55432}")
export ORBALT_TEST_PG
echo "PostgreSQL for the tests: $ORBALT_TEST_PG"

cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" "$@"
