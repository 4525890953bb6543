#!/usr/bin/env bash
# Builds and runs every test in one clang tree with AddressSanitizer and UndefinedBehaviorSanitizer: every test
# program runs under both sanitizers, and the same coverage-instrumented libraries link the fuzz targets, which
# then run briefly on their seed corpora. Benchmarks and tools are built too. GL and window tests run under Xvfb.
# The demo data generator is built with g++ too, and the trees the two builds write must be the same bytes.
# Prints a "== <stage>" line as each stage starts and ends with "<N> passed, <M> failed".
set -u
cd "$(dirname "$0")/.."
root=$PWD
build=build-test
jobs=$(nproc)
export SDL_AUDIODRIVER=dummy
log=$(mktemp)
trap 'rm -f "$log"' EXIT
passed=0
failed=0

finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ] || exit 1
  exit 0
}
stage_failed() { # message
  echo "$1"
  failed=$((failed + 1))
  finish
}

echo "== configure"
# -O1 is what the sanitizers are made for; line tables are all their reports need, and full debug information
# would double the compile time. lld links the ~100 programs faster than the default linker where it is installed.
linker=()
command -v ld.lld >/dev/null && linker=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
  -DCORV_SANITIZE=ON -DCORV_FUZZ=ON "${linker[@]}" "${launcher[@]}" >"$log" 2>&1 \
  || { cat "$log"; stage_failed "configure failed"; }

echo "== build"
cmake --build "$build" -j "$jobs" || stage_failed "build failed"

echo "== sanitizer tests"
# The tests that play the real game for minutes hold a slot of "player_exe": one game per four cores, so a
# small machine runs them one at a time and their deadlines hold while the other tests run beside them.
resources="$root/$build/resources.json"
games=$((jobs / 4 > 1 ? jobs / 4 : 1))
printf '{"version": {"major": 1, "minor": 0}, "local": [{"player_exe": [{"id": "0", "slots": %d}]}]}\n' \
  "$games" >"$resources"
# SDL's video start-up leaks one libdbus buffer in every process that opens a window.
# intercept_tls_get_addr=0 (also the sanitized tree's built-in default, cmake/SanitizerOptions.cpp): the
# runtime's __tls_get_addr interceptor misreads the dynamic TLS of threaded programs (GL driver, audio, decode
# workers) and the leak check at exit then dies in its tracer, most often on a loaded machine. Every program
# the tests start as a child inherits these options.
ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp \
  UBSAN_OPTIONS=print_stacktrace=1 xvfb-run -a -s "-screen 0 1366x768x24" \
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --resource-spec-file "$resources" 2>&1 | tee "$log"
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
if [ -z "$summary" ]; then
  failed=$((failed + 1))
  echo "ctest ended without a summary"
else
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  bad=$(sed -E 's/.*, ([0-9]+) tests? failed.*/\1/' <<<"$summary")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
fi

echo "== generator across compilers"
# The demo data generator writes the same bytes whichever compiler built it: build it with g++ as well, in a
# small tree of its own, and compare what the two builds write.
gcc_build=build-test-gcc
gen=$(mktemp -d)
if CC=gcc CXX=g++ cmake -S . -B "$gcc_build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O1 \
  -DCORV_TESTS=OFF -DCORV_BENCH=OFF "${launcher[@]}" >"$log" 2>&1 \
  && cmake --build "$gcc_build" -j "$jobs" --target demodata >>"$log" 2>&1 \
  && "$gcc_build/tools/demodata/demodata" "$gen/gcc" >>"$log" 2>&1 \
  && "$build/tools/demodata/demodata" "$gen/clang" >>"$log" 2>&1; then
  if diff -rq "$gen/gcc" "$gen/clang"; then
    echo "generator across compilers: passed"
    passed=$((passed + 1))
  else
    echo "generator across compilers: the g++ and clang builds wrote different files (above)"
    failed=$((failed + 1))
  fi
else
  tail -n 40 "$log"
  echo "generator across compilers: the g++ build or a run of the generator failed"
  failed=$((failed + 1))
fi
rm -rf "$gen"

echo "== fuzz smoke"
scripts/fuzz-smoke.sh "$build" 2>&1 | tee "$log"
fuzz_status=${PIPESTATUS[0]}
findings=$(grep -c ': FINDING$' "$log")
passed=$((passed + $(grep -c ': passed$' "$log")))
failed=$((failed + findings))
# A smoke run that failed without naming a target (no targets built, say) still fails the command.
[ "$fuzz_status" -eq 0 ] || [ "$findings" -gt 0 ] || failed=$((failed + 1))
finish
