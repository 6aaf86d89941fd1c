#!/usr/bin/env bash
# Installs what is missing, builds, prepares the demo data root (the one run-accounts.sh uses)
# and starts the stock control program on it.
set -euo pipefail
ORBALT_RUN_PROGRAM=stock exec "$(dirname "$0")/run-accounts.sh"
