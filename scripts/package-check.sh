#!/usr/bin/env bash
# Builds the Debian package and checks it as an owner would meet it (CI runs
# this after scripts/test.sh): lintian finds no errors; it installs with apt-get;
# the installed programs answer --version/--help; the installed dbmaint makes a
# demo data folder and the installed pos reaches its login window on it under
# Xvfb; a fresh user account started from the menu entry gets the first-start
# window, chooses the demo folder and reaches the login window; removing and
# purging the package leaves every data and settings folder as it was.
# Needs root or sudo (it installs and removes the package and adds a user).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
APT=(env DEBIAN_FRONTEND=noninteractive $SUDO apt-get -y -o DPkg::Lock::Timeout=600)
LOGIN_TITLE="Belépés azonosítás"
FIRST_START_TITLE="Zelmo.One – első indítás"

step() { printf '\n== %s\n' "$*"; }
fail() { echo "package-check: $*" >&2; exit 1; }

step "tools"
"${APT[@]}" update > /dev/null
"${APT[@]}" install xvfb xauth x11-utils xdotool imagemagick lintian dpkg-dev \
  desktop-file-utils > /dev/null

step "package"
scripts/package.sh
DEB="$(ls "$BUILD_DIR"/zelmoone_*.deb)"
DEB="$(cd "$(dirname "$DEB")" && pwd)/$(basename "$DEB")"
VERSION="$(dpkg-deb -f "$DEB" Version)"
dpkg-deb -f "$DEB" Depends

step "lintian"
lintian --fail-on error --tag-display-limit 0 "$DEB" | tee "$BUILD_DIR/lintian.log" \
  || fail "lintian reports errors"
# The modules are opened by path: no maintainer script runs ldconfig for them.
! grep -q "maintscript-calls-ldconfig" "$BUILD_DIR/lintian.log" \
  || fail "a maintainer script calls ldconfig"

WORK="$(mktemp -d /tmp/zo-package-check.XXXXXX)"
chmod 755 "$WORK"
OUT="$BUILD_DIR/package-check"
rm -rf "$OUT" && mkdir -p "$OUT"
FRESH_USER="zofresh$$"
XPID=""
POSPID=""
cleanup() {
  [ -z "$POSPID" ] || kill "$POSPID" 2>/dev/null || true
  [ -z "$XPID" ] || kill "$XPID" 2>/dev/null || true
  if id "$FRESH_USER" > /dev/null 2>&1; then $SUDO userdel -r "$FRESH_USER" 2> /dev/null || true; fi
  $SUDO rm -rf "$WORK"
}
trap cleanup EXIT

step "install"
(cd "$(dirname "$DEB")" && "${APT[@]}" install ./"$(basename "$DEB")")
for f in /usr/bin/pos /usr/bin/dbmaint /usr/share/applications/zelmoone.desktop \
         /usr/share/applications/zelmoone-dbmaint.desktop \
         /usr/share/icons/hicolor/scalable/apps/zelmoone.svg \
         /usr/share/icons/hicolor/48x48/apps/zelmoone.png \
         /usr/share/zelmoone/Help/index.htm /usr/share/zelmoone/Docs/Tobrin.pdf \
         /usr/share/zelmoone/Nyomtato.csv /usr/share/man/man1/pos.1.gz \
         /usr/share/man/man1/dbmaint.1.gz; do
  [ -e "$f" ] || fail "$f is not installed"
done

step "menu entries and manual pages"
desktop-file-validate /usr/share/applications/zelmoone.desktop \
  /usr/share/applications/zelmoone-dbmaint.desktop || fail "desktop-file-validate rejects a menu entry"
# Every command of dbmaint --help is in its manual page.
for opt in $(/usr/bin/dbmaint --help | grep -o -- '--[a-z-]*' | sort -u); do
  zcat /usr/share/man/man1/dbmaint.1.gz | sed 's/\\-/-/g' | grep -q -- "$opt" \
    || fail "man dbmaint lacks $opt"
done

step "installed programs"
[ "$(/usr/bin/pos --version)" = "Zelmo.One pos $VERSION" ] || fail "pos --version: $(/usr/bin/pos --version)"
/usr/bin/dbmaint --help | grep -q -- "--create" || fail "dbmaint --help"
if [ -e /usr/bin/posweb ]; then
  /usr/bin/posweb --version | grep -qF "$VERSION" || fail "posweb --version"
  [ -e /usr/share/man/man1/posweb.1.gz ] || fail "no manual page for posweb"
  [ -e /lib/systemd/system/zelmoone-web.service ] || fail "no zelmoone-web.service"
fi

step "the installed programs find and load their modules"
# The folder the programs carry, relative to their own (/usr/bin), must be
# where the package put the modules, and each module must open with its
# libraries and offer the function its window calls.
MODULE_DIRS="$(strings -e l /usr/bin/pos | grep -x '[./a-z_-]*lib/zelmoone[./a-z_-]*' || true)"
[ -n "$MODULE_DIRS" ] || fail "pos names no modules folder"
for rel in $MODULE_DIRS; do
  [[ "$rel" == /* ]] && fail "pos looks for its modules at the absolute path $rel"
done
MODULE_DIR="$(realpath -m "/usr/bin/$(echo "$MODULE_DIRS" | head -n1)")"
python3 - "$MODULE_DIR" <<'PY' || fail "the installed modules do not load from $MODULE_DIR"
import ctypes, sys
folder = sys.argv[1]
for module, function in [("zelmoone-piechart", "zo_make_pie_chart_view"),
                         ("zelmoone-codeeditor", "zo_make_code_editor"),
                         ("zelmoone-network", "zo_http_get")]:
    lib = ctypes.CDLL(f"{folder}/{module}.so")
    getattr(lib, function)
    print(f"{folder}/{module}.so: {function}")
PY

# A virtual screen for the window checks; -ac lets the fresh user's pos in.
DISPLAY_NO=$(( 90 + RANDOM % 100 ))
while [ -e "/tmp/.X11-unix/X$DISPLAY_NO" ] || [ -e "/tmp/.X$DISPLAY_NO-lock" ]; do
  DISPLAY_NO=$((DISPLAY_NO + 1))
done
Xvfb ":$DISPLAY_NO" -screen 0 1024x768x24 -ac -nolisten tcp > "$OUT/xvfb.log" 2>&1 &
XPID=$!
export DISPLAY=":$DISPLAY_NO"
for _ in $(seq 50); do xwininfo -root > /dev/null 2>&1 && break; sleep 0.2; done

# Waits up to 90 s for a window of that title; its id on stdout.
wait_window() {
  local title="$1" id=""
  for _ in $(seq 180); do
    id="$(xdotool search --name "^$title\$" 2> /dev/null | head -n1 || true)"
    if [ -n "$id" ] && xwininfo -id "$id" 2> /dev/null | grep -q "IsViewable"; then
      echo "$id"
      return 0
    fi
    if [ -n "$POSPID" ] && ! kill -0 "$POSPID" 2> /dev/null; then return 1; fi
    sleep 0.5
  done
  return 1
}

# Sends keys to a window until a window of the title shows, three times at
# most (a key pressed while the window is still busy can be lost); its id on
# stdout.
keys_until() {
  local win="$1" title="$2" id=""
  shift 2
  for _ in 1 2 3; do
    xdotool windowfocus --sync "$win" key --delay 100 "$@" 2> /dev/null || true
    for _ in $(seq 30); do
      id="$(xdotool search --onlyvisible --name "^$title\$" 2> /dev/null | head -n1 || true)"
      if [ -n "$id" ]; then
        echo "$id"
        return 0
      fi
      kill -0 "$POSPID" 2> /dev/null || return 1
      sleep 0.5
    done
  done
  return 1
}

# The menu item at (menu, item) of the main window, counted from 0, through
# the keyboard: Alt, Right to the menu, Down to the item, Return.
menu_item() {
  local win="$1" menu="$2" item="$3" keys=()
  for _ in $(seq "$menu"); do keys+=(Right); done
  for _ in $(seq 0 "$item"); do keys+=(Down); done
  xdotool windowfocus --sync "$win" key alt
  sleep 0.5
  xdotool key --delay 150 "${keys[@]}" Return
}

# The module is mapped into the running pos from the installed folder.
module_loaded() {
  grep -q "$MODULE_DIR/$1.so" "/proc/$POSPID/maps"
}

stop_pos() {
  kill "$POSPID" 2> /dev/null || true
  wait "$POSPID" 2> /dev/null || true
  POSPID=""
}

step "demo folder by the installed dbmaint, installed pos to its login window"
COMMON="$WORK/common"
DATA="$COMMON/ZelmoOne/Data"
/usr/bin/dbmaint --create "$DATA" --demo
(cd "$COMMON/ZelmoOne" && exec env ZELMOONE_COMMON_DIR="$COMMON" /usr/bin/pos) \
  > "$OUT/pos.log" 2>&1 &
POSPID=$!
LOGIN="$(wait_window "$LOGIN_TITLE")" || { cat "$OUT/pos.log"; fail "pos did not reach its login window"; }
import -window root "$OUT/login.png"

step "the installed pos opens the chart and the SQL editor with their modules"
# The demo login, the day it offers, then "Nyomtatások" › "Árbevétel
# megoszlása kategóriánként" and "Rendszer" › "Szabad lekérdezés".
window_fail() {
  import -window root "$OUT/failed.png" || true
  cat "$OUT/pos.log"
  fail "$1 (screen in $OUT/failed.png)"
}
xdotool windowfocus --sync "$LOGIN" type --delay 50 admin
xdotool key Tab
xdotool type --delay 50 admin
DAY="$(keys_until "$LOGIN" "Dátum, műszak megadása" Return)" || window_fail "the demo login failed"
MAIN="$(keys_until "$DAY" "Zelmo\.One [0-9].*" Return)" || window_fail "no main window"
menu_item "$MAIN" 6 7
PERIOD="$(wait_window "Időszak megadása")" || window_fail "the chart asked no period"
# Its OK button, left of "Mégsem" in the bottom right corner.
eval "$(xdotool getwindowgeometry --shell "$PERIOD")"
xdotool mousemove --window "$PERIOD" $((WIDTH - 150)) $((HEIGHT - 23)) click 1
CHART="$(wait_window "Bevételek megoszlása")" || window_fail "the chart window did not open"
module_loaded zelmoone-piechart || window_fail "the chart module was not loaded from $MODULE_DIR"
import -window root "$OUT/chart.png"
xdotool windowfocus --sync "$CHART" key Escape
sleep 1
menu_item "$MAIN" 7 3
wait_window "SQL lekérdezés" > /dev/null || window_fail "the SQL window did not open"
module_loaded zelmoone-codeeditor || window_fail "the editor module was not loaded from $MODULE_DIR"
import -window root "$OUT/sql.png"
stop_pos

step "a fresh user starts pos from the menu entry"
$SUDO useradd --create-home --shell /bin/bash "$FRESH_USER"
FRESH_HOME="$(getent passwd "$FRESH_USER" | cut -d: -f6)"
EXEC="$(sed -n 's/^Exec=//p' /usr/share/applications/zelmoone.desktop)"
$SUDO runuser -u "$FRESH_USER" -- env -i HOME="$FRESH_HOME" USER="$FRESH_USER" \
  PATH=/usr/bin:/bin DISPLAY="$DISPLAY" LANG=C.UTF-8 sh -c "cd && exec $EXEC" \
  > "$OUT/fresh-user.log" 2>&1 &
POSPID=$!
WIN="$(wait_window "$FIRST_START_TITLE")" || { cat "$OUT/fresh-user.log"; fail "no first-start window"; }
import -window root "$OUT/first-start.png"
# The demo folder in the offered place: Down checks "Bemutató adatmappa",
# Enter presses "Létrehozás".
xdotool windowfocus --sync "$WIN" key --delay 200 Down Return
wait_window "$LOGIN_TITLE" > /dev/null || { cat "$OUT/fresh-user.log"; fail "the fresh user did not reach the login window"; }
import -window root "$OUT/fresh-user-login.png"
stop_pos
[ -f "$FRESH_HOME/ZelmoOne/Data/zelmoone.sqlite" ] || fail "no data folder in the fresh user's home"
[ -f "$FRESH_HOME/.local/share/ZelmoOne/ZelmoOne.ini" ] || fail "no settings file for the fresh user"

step "remove and purge leave the data and settings folders"
fingerprint() {
  $SUDO find "$COMMON" "$FRESH_HOME/ZelmoOne" "$FRESH_HOME/.local/share/ZelmoOne" -type f \
    -print0 | sort -z | $SUDO xargs -0 sha256sum
}
fingerprint > "$WORK/before"
"${APT[@]}" remove zelmoone
[ ! -e /usr/bin/pos ] || fail "pos is still installed after remove"
"${APT[@]}" purge zelmoone 2>&1 | tee "$OUT/purge.log"
grep -q "ZelmoOne" "$OUT/purge.log" || fail "purge did not say where the data folders are"
fingerprint > "$WORK/after"
diff "$WORK/before" "$WORK/after" || fail "removing the package changed a data or settings folder"
echo "package-check: $DEB passed (screenshots in $OUT)"
