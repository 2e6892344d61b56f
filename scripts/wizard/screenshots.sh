#!/bin/bash
# Runs the wizard on a virtual display in a fresh Wine prefix, walks through its pages with real
# mouse input as a new user would, and saves a screenshot of each page as PNG:
#   <build>/wizard/1-welcome.png          the first look, options area collapsed
#   <build>/wizard/2-welcome-options.png  after "自定义安装": folder and shortcut choices
#   <build>/wizard/3-progress.png         right after "立即安装"
#   <build>/wizard/4-complete.png         the install has finished
#   <build>/wizard/5-failed.png           a setup.exe whose payload is damaged, after "立即安装"
# With WIZARD_SCALE=125|150|175|200 (any percentage) the prefix reports that display scale (screenshots then go to
# <build>/wizard/<scale>/).
# usage: screenshots.sh <build-dir>
set -euo pipefail
scale=${WIZARD_SCALE:-100}
build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/../wine/lib.sh"
source "$here/x11_input.sh"

setup="$build/bin/setup.exe"
[ -f "$setup" ] || { echo "screenshots: build setup.exe first ($setup is missing)" >&2; exit 1; }
out="$build/wizard"
[ "$scale" = 100 ] || out="$build/wizard/$scale"
mkdir -p "$out"
rm -f "$out"/*.png

wine_dir="$build/wine"
wine_fresh_prefix "$wine_dir" wizard-prefix
export WINEPREFIX="$wine_dir/wizard-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

x11_start_display "$scale"
setup_pid=
cleanup() {
  [ -n "$setup_pid" ] && kill "$setup_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  x11_stop_display
}
trap cleanup EXIT

wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1
wine_map_cjk_font
wine_set_display_scale "$scale"

# The demo's first-run program stays when asked to, holding the install for two seconds: long
# enough to see the progress page.
QUILLO_DEMO_STAY=1 wine "$setup" </dev/null >"$out/setup.log" 2>&1 &
setup_pid=$!
x11_wait_for_window "安装向导" 30
echo "wizard window: ${WIN_W}x${WIN_H} at ${WIN_X},${WIN_Y}"

sleep 0.5
x11_shot "$out/1-welcome.png"

x11_click 524 288          # 自定义安装
sleep 0.7
x11_locate_window "安装向导"
x11_shot "$out/2-welcome-options.png"

x11_click 300 231          # 立即安装
sleep 0.4
x11_locate_window "安装向导"
x11_shot "$out/3-progress.png"

# The complete page's finish button covers a point that is plain white on the progress page.
x11_wait_for_color 230 212 blue 120
sleep 0.3
x11_shot "$out/4-complete.png"

x11_click 300 231          # 立即体验: starts the product and closes the wizard
for _ in $(seq 1 50); do kill -0 "$setup_pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$setup_pid" 2>/dev/null; then
  echo "screenshots: the wizard did not close after the finish button" >&2
  exit 1
fi
setup_pid=

damaged="$out/setup-damaged.exe"
wine "$build/bin/damage_payload_tool.exe" "$(winepath -w "$setup")" "$(winepath -w "$damaged")"
wine "$damaged" </dev/null >>"$out/setup.log" 2>&1 &
setup_pid=$!
x11_wait_for_window "安装向导" 30
sleep 0.5
x11_click 300 231          # 立即安装
sleep 3
x11_shot "$out/5-failed.png"
x11_click 576 22           # 关闭
for _ in $(seq 1 50); do kill -0 "$setup_pid" 2>/dev/null || break; sleep 0.2; done
setup_pid=
rm -f "$damaged"

echo "screenshots in $out:"
ls -1 "$out"/*.png
