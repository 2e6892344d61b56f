# Bash functions for the build tree's Wine prefixes. Source it, then call with the wine folder.
quillo_wine_scripts=$(dirname "$(realpath "${BASH_SOURCE[0]}")")

# A pristine prefix, made once per build tree (wineboot takes ~13 s); copies of it are cheap.
wine_template() {
  wine_dir=$(realpath -m "$1")
  if [ ! -f "$wine_dir/template/.ready" ]; then
    echo "Making a Wine prefix in $wine_dir/template (once per build tree)..."
    rm -rf "$wine_dir/template"
    mkdir -p "$wine_dir"
    (
      quillo_wine_dir=$wine_dir; . "$quillo_wine_scripts/env.sh"
      export WINEPREFIX="$wine_dir/template"
      wineboot -i </dev/null >/dev/null 2>&1
      wineserver -w
    )
    touch "$wine_dir/template/.ready"
  fi
}

# A fresh copy of the pristine prefix at <wine-dir>/<name> (default: prefix).
wine_fresh_prefix() {
  wine_dir=$(realpath -m "$1")
  name=${2:-prefix}
  wine_template "$wine_dir"
  rm -rf "${wine_dir:?}/$name"
  cp -a "$wine_dir/template" "$wine_dir/$name"
}

# The test prefix, made from the template when missing.
wine_prefix() {
  wine_dir=$(realpath -m "$1")
  [ -d "$wine_dir/prefix" ] || wine_fresh_prefix "$wine_dir"
}

# A virtual X display for windows, and a persistent wineserver so each Wine process costs ~0.1 s.
# Wine's services and the desktop are started first with their streams detached: otherwise they
# inherit the first test's output pipe and CTest waits on it forever.
wine_session_start() {
  wine_dir=$(realpath -m "$1")
  wine_prefix "$wine_dir"
  if [ -z "${DISPLAY:-}" ]; then
    display_number=$(( 90 + $$ % 400 ))
    while [ -e "/tmp/.X$display_number-lock" ]; do display_number=$((display_number + 1)); done
    Xvfb ":$display_number" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
    echo $! > "$wine_dir/xvfb.pid"
    echo ":$display_number" > "$wine_dir/display"
    for _ in 1 2 3 4 5 6 7 8 9 10; do [ -e "/tmp/.X11-unix/X$display_number" ] && break; sleep 0.2; done
  fi
  (
    quillo_wine_dir=$wine_dir; . "$quillo_wine_scripts/env.sh"
    wineserver -p 2>/dev/null || true  # one may already be running for this prefix
    wine cmd /c exit </dev/null >/dev/null 2>&1
    # The desktop's explorer likewise: Wine starts it for the first program that needs a window
    # (even a hidden one, such as COM's), and it would hold that program's output pipe open.
    wine explorer.exe /desktop </dev/null >/dev/null 2>&1 &
  )
}

wine_session_stop() {
  wine_dir=$(realpath -m "$1")
  (
    quillo_wine_dir=$wine_dir; . "$quillo_wine_scripts/env.sh"
    wineserver -k 2>/dev/null || true
  )
  if [ -f "$wine_dir/xvfb.pid" ]; then
    kill "$(cat "$wine_dir/xvfb.pid")" 2>/dev/null || true
    rm -f "$wine_dir/xvfb.pid" "$wine_dir/display"
  fi
}
