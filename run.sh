#!/usr/bin/env bash
# Installs what is missing, builds and starts the editor: ./run.sh [file.bvl6]
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
bash scripts/build.sh
exec ./build/app/brenvale "$@"
