#!/usr/bin/env bash
# Builds and runs every test, one stage after another:
#   normal   the Debug build with the benchmarks built (not run), every test
#   release  the Release build (-O3, where GCC warns most), every test
#   package  the Debian package, made from the Release build, unpacked and run
#   clang    everything built with clang, every test
#   asan     every test under AddressSanitizer and UndefinedBehaviorSanitizer
#   tsan     the threaded tests under ThreadSanitizer
#   fuzz     a short run of every fuzzer
# With stage names as arguments only those run: scripts/test.sh release clang.
# Warnings are errors in every stage (PARAMSET_WERROR, see common.sh).
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/package-checks.sh"
install_packages

STAGES=(normal release package clang asan tsan fuzz)
FUZZ_SECONDS=${PARAMSET_FUZZ_SECONDS:-20}
THREAD_LABELS='^(connectivity|paramcenter)$'
passed=0
failed=0
failures=() # "stage: test" of every failure, repeated at the end where a log's tail shows it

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
    local name
    while read -r name; do
      failures+=("$current_stage: $name")
    done < <(sed -n '/^The following tests FAILED:/,/^Errors while running/p' "$log" |
             sed -nE 's/^[[:space:]]+[0-9]+ - (.*)$/\1/p')
  elif [ "$rc" -ne 0 ]; then
    failed=$((failed + 1)); failures+=("$current_stage: ctest exit code $rc")
  fi
  rm -f "$log"
  return 0
}

stage_normal() {
  say "normal build"
  NORMAL=$BUILD_ROOT/test
  configure "$NORMAL" -DCMAKE_BUILD_TYPE=Debug -DPARAMSET_BENCH=ON
  cmake --build "$NORMAL" -j "$JOBS"
  run_ctest "$NORMAL"
}

# The Release build installs under /usr, as the package does, so that the
# package stage reuses it and rebuilds next to nothing.
RELEASE_OPTIONS=(-DCMAKE_BUILD_TYPE=Release -DPARAMSET_BENCH=ON -DCMAKE_INSTALL_PREFIX=/usr)

stage_release() {
  say "Release build"
  local dir=$BUILD_ROOT/release
  configure "$dir" "${RELEASE_OPTIONS[@]}" -DPARAMSET_TOOL_STANDALONE=ON
  cmake --build "$dir" -j "$JOBS"
  run_ctest "$dir"
}

# The package's programs use the shared C++ runtime, so paramset is linked
# again without its own copy; everything else is the Release build's.
stage_package() {
  say "Debian package from the Release build"
  local dir=$BUILD_ROOT/release
  configure "$dir" "${RELEASE_OPTIONS[@]}" -DPARAMSET_TOOL_STANDALONE=OFF
  cmake --build "$dir" -j "$JOBS"
  rm -f "$dir"/paramset_*.deb
  (cd "$dir" && cpack -G DEB >cpack.log 2>&1) || { cat "$dir/cpack.log"; failed=$((failed + 1));
    failures+=("package: cpack"); return 0; }
  local deb; deb=$(ls "$dir"/paramset_*.deb)
  echo "package: $deb"
  package_checks "$deb"
}

stage_clang() {
  say "clang build"
  local dir=$BUILD_ROOT/clang
  configure "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DPARAMSET_BENCH=ON
  cmake --build "$dir" -j "$JOBS"
  run_ctest "$dir"
}

stage_asan() {
  say "AddressSanitizer and UndefinedBehaviorSanitizer build of every test"
  local dir=$BUILD_ROOT/asan
  configure "$dir" -DCMAKE_BUILD_TYPE=Debug -DPARAMSET_SANITIZE=address,undefined
  cmake --build "$dir" -j "$JOBS"
  # Every test: a sanitizer build makes no valgrind checks, which cannot run
  # instrumented programs.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_ctest "$dir"
}

stage_tsan() {
  say "ThreadSanitizer build of the threaded tests"
  local dir=$BUILD_ROOT/tsan
  configure "$dir" -DCMAKE_BUILD_TYPE=Debug -DPARAMSET_WITH_QT=OFF -DPARAMSET_SANITIZE=thread
  cmake --build "$dir" -j "$JOBS" --target test_connectivity test_paramcenter
  TSAN_OPTIONS=halt_on_error=1 run_ctest "$dir" -L "$THREAD_LABELS"
}

stage_fuzz() {
  say "fuzzers, $FUZZ_SECONDS s each"
  local dir=$BUILD_ROOT/fuzz
  configure "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DPARAMSET_WITH_QT=OFF -DPARAMSET_TESTS=OFF -DPARAMSET_FUZZ=ON
  cmake --build "$dir" -j "$JOBS"
  for fuzzer in "$dir"/bin/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    local name corpus seeds
    name=$(basename "$fuzzer")
    corpus=$(mktemp -d)
    seeds="$SOURCE_DIR/fuzz/seeds/${name#fuzz_}"
    if "$fuzzer" -max_total_time="$FUZZ_SECONDS" -print_final_stats=0 "$corpus" \
         $( [ -d "$seeds" ] && echo "$seeds" ) >"$corpus.log" 2>&1; then
      echo "fuzz $name: ok"; passed=$((passed + 1))
    else
      echo "fuzz $name: FAILED"; tail -n 40 "$corpus.log"; failed=$((failed + 1))
      failures+=("fuzz: $name")
    fi
    rm -rf "$corpus" "$corpus.log"
  done
}

selected=("$@")
[ ${#selected[@]} -gt 0 ] || selected=("${STAGES[@]}")
for stage in "${selected[@]}"; do
  if ! declare -F "stage_$stage" >/dev/null; then
    echo "scripts/test.sh: no stage \"$stage\"; the stages are: ${STAGES[*]}" >&2
    exit 2
  fi
done
say "builds in $BUILD_ROOT"
for stage in "${selected[@]}"; do
  start=$SECONDS
  current_stage=$stage
  "stage_$stage"
  echo "stage $stage: $((SECONDS - start)) s"
done

echo
for f in "${failures[@]}"; do echo "failed: $f"; done
echo "summary: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
