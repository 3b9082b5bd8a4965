#!/usr/bin/env bash
# Builds and runs the sanitizer checks of the persistence code: the concurrency test
# under ThreadSanitizer and the deterministic libFuzzer check (tools/fuzz.sh check)
# of state, preset and preferences reading. Prints a summary; exits non-zero when a
# check fails.
#
#   tools/run-sanitizer-checks.sh [fuzz runs per target, default 50000]
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
fuzzRuns="${1:-50000}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
lock=/tmp/veltrane-build.lock
tsanDir="$root/build-tsan"
logs="$root/build-sanitizer-logs"
mkdir -p "$logs"
tsan=FAIL
fuzz=FAIL

# The concurrency test with ThreadSanitizer (built with the project's sanitizer option).
if cmake -S "$root" -B "$tsanDir" -DCMAKE_BUILD_TYPE=Release -DVELTRANE_SANITIZE=thread \
        -DVELTRANE_BUILD_BENCHMARKS=OFF >"$logs/tsan-configure.log" 2>&1 \
    && flock "$lock" cmake --build "$tsanDir" -j2 --target veltrane_concurrency_tests >"$logs/tsan-build.log" 2>&1
then
    home="$(mktemp -d)"
    if HOME="$home" TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1" \
        "$tsanDir/tests/veltrane_concurrency_tests" >"$logs/tsan-run.log" 2>&1; then
        tsan=PASS
    fi
    rm -rf "$home"
fi

# The fuzz targets: the corpus replayed and a fixed-seed search, the same every run.
if "$root/tools/fuzz.sh" check "$fuzzRuns" >"$logs/fuzz-summary.log" 2>&1; then
    fuzz=PASS
fi
cat "$logs/fuzz-summary.log"

echo "sanitizer checks: tsan concurrency $tsan, fuzz state+preset+prefs ${fuzzRuns} runs each $fuzz (logs in $logs)"
[ "$tsan" = PASS ] && [ "$fuzz" = PASS ]
