#!/usr/bin/env bash
# Renders the pictures of docs/screenshots off screen with paramhost on the
# demo installation (the README links them).
# scripts/screenshots.sh [PARAMHOST]: with a built paramhost given, it is
# used as it is; without, the demo build of scripts/demo.sh is made first.
source "$(dirname "$0")/common.sh"
PARAMHOST=${1:-}
if [ -z "$PARAMHOST" ]; then
  install_packages
  BUILD=$BUILD_ROOT/demo
  configure "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARAMSET_TESTS=OFF
  cmake --build "$BUILD" -j "$JOBS"
  PARAMHOST=$BUILD/bin/paramhost
fi
OUT=$(cd "$(dirname "$0")/.." && pwd)/docs/screenshots
export QT_QPA_PLATFORM=offscreen
shot() { # file, show arguments... (SCALE: the screen's scale factor)
  local file=$1; shift
  say "$file"
  QT_SCALE_FACTOR=${SCALE:-1} "$PARAMHOST" show "$@" --screenshot "$OUT/$file" >/dev/null
}
shot db.png db
shot runparam.png runparam
shot runparam-center.png runparam-center
shot cert.png cert
shot net-dialog-server.png net-dialog --tab 0
shot net-dialog-proxy.png net-dialog --tab 1
shot net-dialog-coop.png net-dialog --tab 2
# The keyboard on the test button: two Tab presses from the first field.
shot net-dialog-keyboard.png net-dialog --tab-keys 2
shot net-update.png net --node 升级服务器
shot net-proxy.png net --node 代理服务器
shot net-business.png net --node 申报纳税
# The menu controls by themselves come from a program of their own.
say menus.png
"$(dirname "$PARAMHOST")/menugallery" show --screenshot "$OUT/menus.png" >/dev/null
shot centre.png centre
shot centre-submenus.png centre --channel 1 --menu 2
shot centre-overflow.png centre --overflow
shot centre-single.png centre --params "ConfigFuncCode=20010-01-01"
# A screen of twice the density.
SCALE=2 shot centre-2x.png centre
