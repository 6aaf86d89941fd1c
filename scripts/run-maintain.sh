#!/usr/bin/env bash
# Installs what is missing, builds, prepares the demo data root (the one run-accounts.sh uses)
# and starts the data maintenance tool on it.
set -euo pipefail
ORBALT_RUN_PROGRAM=maintain exec "$(dirname "$0")/run-accounts.sh"
