# The checks of the Debian package, sourced by test.sh (stage package): the
# package is unpacked into a temporary root with dpkg -x (no root needed) and
# every check runs the programs, headers and libraries of that root alone.

# One check: its name, then the command; counted as a test.
package_check() {
  local name=$1; shift
  local log; log=$(mktemp)
  if "$@" >"$log" 2>&1; then
    echo "package: $name: ok"; passed=$((passed + 1))
  else
    echo "package: $name: FAILED"; sed 's/^/    /' "$log" | tail -n 40
    failed=$((failed + 1)); failures+=("package: $name")
  fi
  rm -f "$log"
}

# The programs run with nothing of the build or the session around them: no
# library path, no module folder, no display, the user's data in the
# temporary folder.
in_root() { # program, arguments...
  local program=$1; shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u LD_LIBRARY_PATH -u PARAMSET_MODULE_DIR \
    HOME="$pk_work/home" XDG_DATA_HOME="$pk_work/data" "$pk_root/usr/bin/$program" "$@"
}

check_depends() {
  local depends; depends=$(dpkg-deb -f "$pk_deb" Depends)
  echo "Depends: $depends"
  for wanted in libxml2 libsqlite3 libcurl libqt6widgets6; do
    grep -Eq "(^|, )$wanted" <<<"$depends" || { echo "no $wanted"; return 1; }
  done
}

check_version() { # program
  local shown; shown=$(in_root "$1" --version)
  echo "$shown"
  [ "$shown" = "$1 $(dpkg-deb -f "$pk_deb" Version)" ]
}

check_man_pages() {
  for program in paramhost paramset paramset-channel; do
    zcat "$pk_root/usr/share/man/man1/$program.1.gz" | grep -q "^\.TH \"\?${program^^}" ||
      { echo "no page for $program"; return 1; }
  done
}

check_init() {
  local out; out=$(in_root paramhost --home "$pk_work/inst" init) || return 1
  echo "$out"
  grep -q '^InitSubModelParameter: flag 1' <<<"$out"
}

check_user_copy() {
  in_root paramhost init >/dev/null &&
    [ -f "$pk_work/data/paramset/demo-installation/Tessel.ini" ] &&
    [ -L "$pk_work/data/paramset/demo-installation/libZVRQTClientTool.so" ] &&
    [ -e "$pk_work/data/paramset/demo-installation/libZVRQTClientTool.so" ]
}

check_screenshot() {
  in_root paramhost --home "$pk_work/inst" show centre --channel 1 --screenshot "$pk_work/centre.png" &&
    file "$pk_work/centre.png" | grep -q 'PNG image'
}

# The update server of a copy of the demo on a loopback origin, on a port
# of its own: net-check finds it answering.
check_net_check() {
  python3 - "$pk_work/port" <<'PY' &
import http.server, os, sys
class Origin(http.server.BaseHTTPRequestHandler):
    def do_HEAD(self):
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Origin)
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
server.serve_forever()
PY
  local origin=$!
  for _ in $(seq 200); do [ -s "$pk_work/port" ] && break; sleep 0.05; done
  local port; port=$(cat "$pk_work/port")
  cp -r "$pk_work/inst" "$pk_work/net"
  # Both of the demo's update servers, whichever is chosen.
  sed -i -e "s/<PORT>8001<\/PORT>/<PORT>$port<\/PORT>/" -e 's/127\.0\.0\.2/127.0.0.1/' \
    "$pk_work/net/MainCommunication.ncc"
  local out; out=$(in_root paramset --home "$pk_work/net" net-check --timeout 2000 || true)
  kill "$origin"; wait "$origin" 2>/dev/null || true
  echo "$out"
  grep -Eq "^update server +http://127\.0\.0\.1:$port/.* ok " <<<"$out"
}

# A host of our own in C, against the installed headers and libtessel.
write_host() {
  cat >"$pk_work/host.c" <<'C'
#include <paramset.h>
#include <tessel_control.h>
#include <stdio.h>
int main(int argc, char **argv) {
    char text[1024];
    if (argc < 2 || TesselOpenInstallation(argv[1], text, sizeof text) != 0) {
        fprintf(stderr, "cannot open: %s\n", argc < 2 ? "no folder given" : text);
        return 1;
    }
    GetAppPath(text, sizeof text);
    printf("%s\n", text);
    TesselCloseInstallation();
    return 0;
}
C
  cat >"$pk_work/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.25)
project(host C)
find_package(Tessel REQUIRED)
add_executable(host host.c)
target_link_libraries(host PRIVATE Tessel::tessel)
CM
}

run_host() { # executable
  local shown; shown=$(LD_LIBRARY_PATH=$pk_lib "$1" "$pk_work/inst")
  echo "$shown"
  [ "$shown" = "$pk_work/inst/" ]
}

check_pkg_config_host() {
  local flags
  flags=$(PKG_CONFIG_PATH="$pk_lib/pkgconfig" PKG_CONFIG_LIBDIR="$pk_lib/pkgconfig" \
          pkg-config --cflags --libs tessel) || return 1
  echo "pkg-config: $flags"
  # shellcheck disable=SC2086
  cc -std=c11 -Wall -Wextra -Werror -o "$pk_work/host" "$pk_work/host.c" $flags &&
    run_host "$pk_work/host"
}

check_cmake_host() {
  cmake -S "$pk_work" -B "$pk_work/cmake-host" -G Ninja -DCMAKE_PREFIX_PATH="$pk_root/usr" &&
    cmake --build "$pk_work/cmake-host" &&
    run_host "$pk_work/cmake-host/host"
}

package_checks() { # .deb file
  pk_deb=$1
  pk_root=$(mktemp -d); pk_work=$(mktemp -d)
  pk_lib=$pk_root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  dpkg -x "$pk_deb" "$pk_root"
  mkdir -p "$pk_work/home"
  cp -r "$pk_root/usr/share/paramset/demo-installation" "$pk_work/inst"
  chmod -R u+w "$pk_work/inst"
  write_host

  package_check "lintian finds no errors" lintian --fail-on error "$pk_deb"
  package_check "Depends names the libraries opened at run time" check_depends
  for program in paramhost paramset paramset-channel; do
    package_check "$program --version" check_version "$program"
  done
  package_check "a manual page for every program" check_man_pages
  package_check "paramhost init on a copy of the template" check_init
  package_check "paramhost without --home makes the user's copy" check_user_copy
  package_check "paramhost show centre --screenshot" check_screenshot
  package_check "paramset net-check against a loopback server" check_net_check
  package_check "a C host built with pkg-config" check_pkg_config_host
  package_check "a C host built with find_package(Tessel)" check_cmake_host
  rm -rf "$pk_root" "$pk_work"
}
