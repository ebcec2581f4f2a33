#!/usr/bin/env bash
# Installs what is missing and builds every deliverable into build/bin.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/install-deps.sh"
# Warnings fail the build only under CI (CV_WARNINGS_AS_ERRORS=ON, or CI set);
# said each time, so that a build directory keeps no earlier choice.
werror="${CV_WARNINGS_AS_ERRORS:-}"
if [ -z "$werror" ]; then
  if [ -n "${CI:-}" ]; then werror=ON; else werror=OFF; fi
fi
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCV_WARNINGS_AS_ERRORS="$werror" >/dev/null
cmake --build "$root/build" --parallel "$(nproc)"
