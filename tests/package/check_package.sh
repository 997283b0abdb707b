#!/usr/bin/env bash
# Makes the Debian package of a built tree and checks it as a user would meet it:
# the files it holds, its version and run-time dependencies, lintian's verdict,
# and, unpacked into a temporary folder (nothing installed), laplace-cli's answer
# and the window opening under a private X server.
#
# Usage: check_package.sh BUILD_DIR VERSION
# Needs cpack, dpkg-deb, lintian, appstreamcli, xvfb-run and xdotool.
set -uo pipefail

title="Функция Лапласа"

# Run inside xvfb-run: start the unpacked window and wait for its title.
if [ "${1:-}" = --window ]; then
  laplace=$2
  env -u QT_QPA_PLATFORMTHEME -u QT_STYLE_OVERRIDE -u WAYLAND_DISPLAY \
    HOME="$3" XDG_CONFIG_HOME="$3/.config" XDG_RUNTIME_DIR="$3/runtime" QT_QPA_PLATFORM=xcb \
    "$laplace" </dev/null >"$3/window.log" 2>&1 &
  pid=$!
  found=
  for ((i = 0; i < 150; i++)); do
    for w in $(xdotool search --all --onlyvisible --pid "$pid" --name . 2>/dev/null); do
      [ "$(xdotool getwindowname "$w")" = "$title" ] && found=$w
    done
    [ -n "$found" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -TERM "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if [ -z "$found" ]; then
    echo "check_package: no window titled \"$title\" opened; the program wrote:" >&2
    sed 's/^/  /' "$3/window.log" >&2
    exit 1
  fi
  exit 0
fi

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR VERSION" >&2
  exit 2
fi
build=$(readlink -f "$1")
version=$2
source=$(cd "$(dirname "$0")/../.." && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/laplace-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "check_package: FAILED: $*" >&2
  failures=$((failures + 1))
}

# --- The package. ---------------------------------------------------------------
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "check_package: cpack failed" >&2
  exit 1
fi
debs=("$work/out"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "check_package: expected one .deb, found: ${debs[*]}" >&2
  exit 1
fi
deb=${debs[0]}
echo "check_package: $(basename "$deb")"

# --- What it holds. -------------------------------------------------------------
id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$source/resources/laplace.metainfo.xml")
expected=(
  usr/bin/laplace
  usr/bin/laplace-cli
  usr/share/applications/laplace.desktop
  usr/share/icons/hicolor/16x16/apps/laplace.png
  usr/share/icons/hicolor/32x32/apps/laplace.png
  usr/share/icons/hicolor/48x48/apps/laplace.png
  usr/share/icons/hicolor/scalable/apps/laplace.svg
  "usr/share/metainfo/$id.metainfo.xml"
  usr/share/man/man1/laplace.1.gz
  usr/share/man/man1/laplace-cli.1.gz
  usr/share/doc/laplace/copyright
  usr/share/doc/laplace/changelog.gz
)
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's:^\./::' >"$work/files"
for f in "${expected[@]}"; do
  grep -qxF "$f" "$work/files" || fail "the package lacks $f"
done

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version), not $version"
depends=$(dpkg-deb -f "$deb" Depends)
# The window's platform plugin and Qt's Russian texts are loaded at run time, so
# only the package can name them; libqt6widgets6 shows that the libraries were found.
for p in qt6-qpa-plugins qt6-translations-l10n libqt6widgets6 libc6; do
  [[ ", $depends," == *", $p "* || ", $depends," == *", $p,"* ]] || fail "Depends lacks $p: $depends"
done

if ! lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1; then
  fail "lintian reports errors"
fi
grep -v '^running with root privileges' "$work/lintian.log" >&2

# --- Unpacked, nothing installed. -----------------------------------------------
root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
appstreamcli validate-tree --no-net "$root" >"$work/tree.log" 2>&1 ||
  fail "appstreamcli validate-tree: $(cat "$work/tree.log")"

answer=$("$root/usr/bin/laplace-cli" --separator=, 1,5 0,0001 </dev/null 2>&1)
[ "$answer" = 0,8664 ] || fail "the unpacked laplace-cli answers \"$answer\", not 0,8664"

mkdir -p "$work/home/runtime"
chmod 700 "$work/home/runtime"
(unset DISPLAY XAUTHORITY && xvfb-run -a -f "$work/Xauthority" -e "$work/xvfb.log" -s "-screen 0 1024x768x24" \
  "$0" --window "$root/usr/bin/laplace" "$work/home") ||
  fail "the unpacked window did not open (Xvfb: $(cat "$work/xvfb.log" 2>/dev/null))"

if [ "$failures" -ne 0 ]; then
  echo "check_package: $failures check(s) failed" >&2
  exit 1
fi
echo "check_package: passed"
