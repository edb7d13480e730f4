#!/usr/bin/env bash
# Builds and runs every test: the normal build (with the benchmarks built, not
# run), the core tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# the threaded tests under ThreadSanitizer, and a short run of every fuzzer.
source "$(dirname "$0")/common.sh"
install_packages

FUZZ_SECONDS=${PARAMSET_FUZZ_SECONDS:-20}
CORE_LABELS='^(platform|host|commconfig|connectivity|settings|paramcenter|refhost|tools)$'
THREAD_LABELS='^connectivity$'
passed=0
failed=0

run_ctest() { # folder, ctest options...
  local dir=$1; shift
  local log; log=$(mktemp)
  set +e
  (cd "$dir" && ctest --output-on-failure --no-tests=error -j "$JOBS" --timeout 600 "$@") | tee "$log"
  local rc=${PIPESTATUS[0]}
  set -e
  local line; line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -n "$line" ]; then
    local total bad
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
    passed=$((passed + total - bad)); failed=$((failed + bad))
  elif [ "$rc" -ne 0 ]; then
    failed=$((failed + 1))
  fi
  rm -f "$log"
  return 0
}

say "normal build"
NORMAL=$BUILD_ROOT/test
configure "$NORMAL" -DCMAKE_BUILD_TYPE=Debug -DPARAMSET_BENCH=ON
cmake --build "$NORMAL" -j "$JOBS"
run_ctest "$NORMAL"

say "AddressSanitizer and UndefinedBehaviorSanitizer build of the core tests"
ASAN=$BUILD_ROOT/asan
configure "$ASAN" -DCMAKE_BUILD_TYPE=Debug -DPARAMSET_WITH_QT=OFF -DPARAMSET_SANITIZE=address,undefined
cmake --build "$ASAN" -j "$JOBS"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_ctest "$ASAN" -L "$CORE_LABELS"

if grep -qs 'test_connectivity' "$NORMAL/build.ninja"; then
  say "ThreadSanitizer build of the threaded tests"
  TSAN=$BUILD_ROOT/tsan
  configure "$TSAN" -DCMAKE_BUILD_TYPE=Debug -DPARAMSET_WITH_QT=OFF -DPARAMSET_SANITIZE=thread
  cmake --build "$TSAN" -j "$JOBS" --target test_connectivity
  TSAN_OPTIONS=halt_on_error=1 run_ctest "$TSAN" -L "$THREAD_LABELS"
fi

say "fuzzers, $FUZZ_SECONDS s each"
FUZZ=$BUILD_ROOT/fuzz
configure "$FUZZ" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPARAMSET_WITH_QT=OFF -DPARAMSET_TESTS=OFF -DPARAMSET_FUZZ=ON
cmake --build "$FUZZ" -j "$JOBS"
for fuzzer in "$FUZZ"/bin/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus=$(mktemp -d)
  seeds="$SOURCE_DIR/fuzz/seeds/${name#fuzz_}"
  if "$fuzzer" -max_total_time="$FUZZ_SECONDS" -print_final_stats=0 "$corpus" \
       $( [ -d "$seeds" ] && echo "$seeds" ) >"$corpus.log" 2>&1; then
    echo "fuzz $name: ok"; passed=$((passed + 1))
  else
    echo "fuzz $name: FAILED"; tail -n 40 "$corpus.log"; failed=$((failed + 1))
  fi
  rm -rf "$corpus" "$corpus.log"
done

echo
echo "summary: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
