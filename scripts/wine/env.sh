# Sourced after setting quillo_wine_dir to the build tree's wine folder: the environment every
# Wine run of ours uses.
# Mono and Gecko are skipped (nothing of ours needs them and their installers would prompt), and so
# is the menu builder, which would copy every shortcut saved in a prefix into the host's menus.
quillo_wine_dir=$(realpath -m "$quillo_wine_dir")
export WINEPREFIX="$quillo_wine_dir/prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
# A test session's virtual display, when one is running and the caller has none.
if [ -z "${DISPLAY:-}" ] && [ -s "$quillo_wine_dir/display" ]; then
  DISPLAY=$(cat "$quillo_wine_dir/display")
  export DISPLAY
fi
