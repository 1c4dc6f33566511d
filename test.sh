#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
#   ./test.sh              normal build in build/
#   ./test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in
#                          build-sanitize/, with clang: CI then builds with both compilers
set -euo pipefail
cd "$(dirname "$0")"

preset=default
profiles=(tests)
for arg in "$@"; do
  case "$arg" in
    --sanitize) preset=sanitize profiles+=(sanitize) ;;
    *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
  esac
done

./scripts/install-deps "${profiles[@]}"

# The presets of CMakePresets.json: built with the real fixed paths, as a
# packager builds (the tests and the programs they run have a sandbox root of
# their own below the build tree), warnings as errors, and the benchmarks
# built in the normal build; the test preset sets the sanitizers' options.
jobs=$(nproc)
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
