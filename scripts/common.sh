# Shared by the scripts: where builds go, and the packages a fresh Debian 12
# machine needs. Sourced, not run.
set -euo pipefail

SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Builds live outside the checkout, one folder per checkout.
BUILD_ROOT=${PARAMSET_BUILD_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/paramset/$(printf '%s' "$SOURCE_DIR" | md5sum | cut -c1-12)}
JOBS=$(nproc 2>/dev/null || echo 2)

PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  qt6-base-dev libxml2-dev nettle-dev libsqlite3-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  tinyproxy microsocks dante-server
  libxcb1-dev fonts-wqy-microhei openssl xxd libc-bin time curl valgrind
  dpkg-dev file help2man lintian python3 xvfb xauth
)

say() { printf '==> %s\n' "$*"; }

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "error: these packages are missing and cannot be installed without root: ${missing[*]}" >&2
      exit 1
    fi
  fi
  if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq ||
     ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
    echo "error: apt-get could not install: ${missing[*]}" >&2
    exit 1
  fi
  # The proxies are started by the tests on ports of their own; the packages'
  # system services are not needed.
  for s in tinyproxy danted; do
    "${sudo[@]}" systemctl disable --now "$s" >/dev/null 2>&1 || true
    "${sudo[@]}" service "$s" stop >/dev/null 2>&1 || true
  done
}

# Our own builds treat warnings as errors; a plain cmake does not.
configure() { # folder, cmake options...
  local dir=$1; shift
  cmake -S "$SOURCE_DIR" -B "$dir" -G Ninja -Wno-dev -DPARAMSET_WERROR=ON "$@" >/dev/null
}
