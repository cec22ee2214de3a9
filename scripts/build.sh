#!/usr/bin/env bash
# Installs what is missing, then configures and builds Dayloom into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The Google OAuth client of this build, when given in the environment (kept in the CMake cache).
google=()
if [ -n "${DAYLOOM_GOOGLE_CLIENT_ID:-}" ]; then google+=("-DDAYLOOM_GOOGLE_CLIENT_ID=$DAYLOOM_GOOGLE_CLIENT_ID"); fi
if [ -n "${DAYLOOM_GOOGLE_CLIENT_SECRET:-}" ]; then google+=("-DDAYLOOM_GOOGLE_CLIENT_SECRET=$DAYLOOM_GOOGLE_CLIENT_SECRET"); fi
if [ -n "${DAYLOOM_GOOGLE_API_URL:-}" ]; then google+=("-DDAYLOOM_GOOGLE_API_URL=$DAYLOOM_GOOGLE_API_URL"); fi
# A compiler cache, where one is installed, makes rebuilds of other checkouts quick.
launcher=()
if command -v ccache >/dev/null; then launcher+=("-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"); fi
# Optimised without debug information: the whole build stays quick on two cores.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" "${google[@]}" "${launcher[@]}" >/dev/null
cmake --build build -j"$(nproc)"
