#!/usr/bin/env bash
# Builds paramset and runs the host program on the demo installation.
# scripts/demo.sh --reset [ARGS]: the demo installation is made afresh first.
source "$(dirname "$0")/common.sh"
install_packages
BUILD=$BUILD_ROOT/demo
say "building in $BUILD"
configure "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARAMSET_TESTS=OFF
if [ "${1:-}" = "--reset" ]; then
  shift
  cmake --build "$BUILD" --target demo_reset
fi
cmake --build "$BUILD" -j "$JOBS"
say "running paramhost on the demo installation"
exec "$BUILD/bin/paramhost" "$@"
