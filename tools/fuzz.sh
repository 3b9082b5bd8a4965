#!/usr/bin/env bash
# Builds the libFuzzer targets (state chunks, preset files, the preferences file,
# with AddressSanitizer and UndefinedBehaviorSanitizer) and runs them.
#
#   tools/fuzz.sh check [RUNS]       the same answer for the same commit: replays the
#                                    checked-in corpus, then a search of RUNS inputs
#                                    per target (default 50000) from a fixed seed
#   tools/fuzz.sh explore SECONDS    open-ended search for SECONDS per target from a
#                                    random seed; every input that crashes, hangs or
#                                    runs out of memory is copied into the corpus as
#                                    tests/fuzz/corpus/<target>/found-<hash>, to be
#                                    committed as a regression case
#
# Exits non-zero when any target fails. Logs and artefacts in build-sanitizer-logs/.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode="${1:-check}"
amount="${2:-}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
fuzzDir="$root/build-fuzz"
logs="$root/build-sanitizer-logs"
mkdir -p "$logs"

if ! CC=clang CXX=clang++ cmake -S "$root/tests/fuzz" -B "$fuzzDir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        >"$logs/fuzz-configure.log" 2>&1 \
    || ! flock /tmp/veltrane-build.lock cmake --build "$fuzzDir" -j2 >"$logs/fuzz-build.log" 2>&1; then
    echo "fuzz: build failed (see $logs/fuzz-build.log)"
    exit 1
fi

status=0
for target in state preset prefs; do
    binary="$fuzzDir/veltrane_fuzz_$target"
    corpus="$root/tests/fuzz/corpus/$target"
    scratch="$(mktemp -d)"
    home="$(mktemp -d)"
    common=(-rss_limit_mb=2048 -timeout=10 -max_len=65536 -artifact_prefix="$logs/$target-")
    export HOME="$home" ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1"

    case "$mode" in
        check)
            # Every corpus input once, then a bounded search that never writes to the corpus.
            "$binary" "${common[@]}" "$corpus"/* >"$logs/fuzz-$target-replay.log" 2>&1 \
                && "$binary" "${common[@]}" -seed=1 -runs="${amount:-50000}" "$scratch" "$corpus" \
                    >"$logs/fuzz-$target.log" 2>&1
            result=$?
            ;;
        explore)
            [ -n "$amount" ] || { echo "usage: tools/fuzz.sh explore SECONDS" >&2; exit 2; }
            rm -f "$logs/$target-"*
            "$binary" "${common[@]}" -max_total_time="$amount" -print_final_stats=1 "$scratch" "$corpus" \
                >"$logs/fuzz-$target.log" 2>&1
            result=$?
            for finding in "$logs/$target-"*; do
                [ -f "$finding" ] || continue
                cp "$finding" "$corpus/found-$(sha1sum "$finding" | cut -c1-12)"
                echo "fuzz $target: finding kept as $corpus/found-$(sha1sum "$finding" | cut -c1-12)"
            done
            ;;
        *)
            echo "usage: tools/fuzz.sh check [RUNS] | explore SECONDS" >&2
            exit 2
            ;;
    esac

    echo "fuzz $target: $([ $result = 0 ] && echo PASS || echo FAIL) ($(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$logs/fuzz-$target.log" | tail -1))"
    [ $result = 0 ] || status=1
    rm -rf "$scratch" "$home"
done
exit $status
