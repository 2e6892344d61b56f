# Bash helpers that look at and drive a Wine window on an X display from the host: a private
# virtual display, finding a window by its title, clicks at window-relative places, pixel
# colours and screenshots. Source it.

# Starts a private Xvfb display and exports DISPLAY. With a display scale (percent) as argument
# the screen grows with it, as a laptop's screen at that scale has the pixels for it.
x11_start_display() {
  local scale=${1:-100}
  local number=$(( 500 + $$ % 400 ))
  while [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
  Xvfb ":$number" -screen 0 "$((1280 * scale / 100))x$((800 * scale / 100))x24" -nolisten tcp </dev/null >/dev/null 2>&1 &
  x11_xvfb_pid=$!
  export DISPLAY=":$number"
  for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$number" ] && return 0; sleep 0.1; done
  echo "x11: the virtual display did not start" >&2
  return 1
}

x11_stop_display() {
  [ -n "${x11_xvfb_pid:-}" ] && kill "$x11_xvfb_pid" 2>/dev/null || true
  x11_xvfb_pid=
}

# Finds the window titled $1 and sets WIN_ID, WIN_X, WIN_Y, WIN_W, WIN_H.
x11_locate_window() {
  WIN_ID=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
  [ -n "$WIN_ID" ] || return 1
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$WIN_ID")"
  WIN_X=$X WIN_Y=$Y WIN_W=$WIDTH WIN_H=$HEIGHT
}

# Waits up to $2 seconds for the window titled $1 to appear.
x11_wait_for_window() {
  local deadline=$(( $(date +%s) + $2 ))
  until x11_locate_window "$1"; do
    if [ "$(date +%s)" -ge "$deadline" ]; then
      echo "x11: no window \"$1\" within $2 s" >&2
      return 1
    fi
    sleep 0.2
  done
}

# Places in the window are given at 100 %; the display scale multiplies them.
x11_scale_percent=100
x11_scaled() { echo $(( $1 * x11_scale_percent / 100 )); }

# A left click at ($1, $2) relative to the window's top-left corner.
x11_click() {
  xdotool mousemove $((WIN_X + $(x11_scaled "$1"))) $((WIN_Y + $(x11_scaled "$2"))) sleep 0.15 click 1
  xdotool mousemove 0 0
}

# The window (as the user sees it) saved as PNG file $1.
x11_shot() {
  import -window root -crop "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}" +repage "$1"
}

# The colour at ($1, $2) in the window as "r g b".
x11_pixel() {
  import -window root -crop "1x1+$((WIN_X + $(x11_scaled "$1")))+$((WIN_Y + $(x11_scaled "$2")))" -depth 8 txt:- |
    sed -n 's/.*(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1 \2 \3/p' | head -n 1 | cut -d. -f1
}

# Waits up to $4 seconds until the colour at ($1, $2) is "blue" (the brand's) or "white".
x11_wait_for_color() {
  local deadline=$(( $(date +%s) + $4 )) r g b
  while :; do
    read -r r g b <<<"$(x11_pixel "$1" "$2")"
    case $3 in
      blue) [ "${b:-0}" -gt 200 ] && [ "${r:-255}" -lt 140 ] && return 0 ;;
      white) [ "${r:-0}" -gt 245 ] && [ "${g:-0}" -gt 245 ] && [ "${b:-0}" -gt 245 ] && return 0 ;;
    esac
    if [ "$(date +%s)" -ge "$deadline" ]; then
      echo "x11: ($1, $2) did not turn $3 within $4 s (now: $r $g $b)" >&2
      return 1
    fi
    sleep 0.3
  done
}

# Maps the font face Windows has for Chinese text, "Microsoft YaHei", to the CJK font Debian
# installs (fonts-wqy-microhei), in the current Wine prefix.
wine_map_cjk_font() {
  local face="WenQuanYi Micro Hei"
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v "Microsoft YaHei" /d "$face" /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Microsoft YaHei" /d "$face" /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "微软雅黑" /d "$face" /f >/dev/null 2>&1
}

# Makes the current Wine prefix report a display scale of $1 percent (96 dots per inch is 100).
wine_set_display_scale() {
  x11_scale_percent=$1
  local dpi=$(( $1 * 96 / 100 ))
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
}
