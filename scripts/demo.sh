#!/usr/bin/env bash
# Builds paramset and runs the host program on the demo installation.
source "$(dirname "$0")/common.sh"
install_packages
BUILD=$BUILD_ROOT/release
say "building in $BUILD"
configure "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARAMSET_TESTS=OFF
cmake --build "$BUILD" -j "$JOBS"
say "running paramhost on the demo installation"
exec "$BUILD/bin/paramhost" "$@"
