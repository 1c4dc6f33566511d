#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
#   ./test.sh              normal build in build/
#   ./test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")"

sanitize=OFF
build_dir=build
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=ON; build_dir=build-sanitize ;;
    *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
  esac
done

./scripts/install-deps

# Built with the real fixed paths, as a packager builds: the tests and the
# programs they run have a sandbox root of their own below the build tree.
jobs=$(nproc)
bench=ON
[ "$sanitize" = ON ] && bench=OFF

cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKVE_ROOT_PREFIX= \
  -DKVE_SANITIZE="$sanitize" \
  -DKVE_WERROR=ON \
  -DKVE_BENCH="$bench"
cmake --build "$build_dir" -j "$jobs"

if [ "$sanitize" = ON ]; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
# Qt tests need no display.
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 300
