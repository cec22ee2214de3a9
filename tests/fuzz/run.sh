#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ (address and undefined-behaviour checks)
# and runs each for a fixed time, starting from the small corpus in tests/fuzz/corpus/. Inputs the
# fuzzer finds go to build-fuzz/corpus/ (the repository's corpus stays as it is); a crash leaves
# its input in build-fuzz/findings/ and makes the script fail.
#
#   bash tests/fuzz/run.sh [SECONDS_PER_TARGET] [TARGET...]
#
# Defaults: 60 seconds each, all four targets. DAYLOOM_FUZZ_NO_BUILD=1 runs what is built (so
# that several runs can share one build). Not part of the normal build or of CI.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_eventlist fuzz_googleevents fuzz_icsitem fuzz_photoindex)

# clang and its fuzzer runtime; the normal build needs neither.
missing=()
command -v clang++ >/dev/null || missing+=(clang)
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 || missing+=(libclang-rt-dev)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ -z "${DAYLOOM_FUZZ_NO_BUILD:-}" ]; then
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# clang 14 cannot emit its function-type check for the split parts of a coroutine ("cannot
# represent a difference across sections"); the rest of the undefined-behaviour checks stay.
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize=function"
flags="$flags -fno-sanitize-recover=undefined"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=clang++ \
  "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" "${launcher[@]}" \
  -DDAYLOOM_FUZZ=ON -DDAYLOOM_BUILD_TESTS=OFF -DDAYLOOM_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 QT_QPA_PLATFORM=offscreen
status=0
for target in "${targets[@]}"; do
  name="${target#fuzz_}"
  work="build-fuzz/corpus/$name"
  mkdir -p "$work" build-fuzz/findings
  echo "== $target: ${seconds}s"
  set +e
  "build-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$name-" \
    "$work" "tests/fuzz/corpus/$name" >"build-fuzz/$name.log" 2>&1
  code=$?
  set -e
  grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)" "build-fuzz/$name.log" || true
  if [ "$code" -ne 0 ]; then
    echo "!! $target stopped with a finding: see build-fuzz/$name.log and build-fuzz/findings/"
    status=1
  fi
done
exit $status
