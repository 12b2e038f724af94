# Sourced by the window scripts: a virtual screen of SIZE (WxH) under twm, the window
# manager the tests play under. Needs `dir` (a scratch folder) and `pids` (what the script's
# clean-up kills) set; exports DISPLAY. Every wait is for something to happen (bounded only
# against a hang), never for a time: a loaded machine is slow, not wrong.
start_screen_with_manager() {
  exec 3>"$dir/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 2>/dev/null &
  pids+=($!)
  for _ in $(seq 600); do [[ -s $dir/display ]] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$dir/display")"
  # The icon manager's window tells that twm has taken the screen over.
  printf 'ShowIconManager\nRandomPlacement\nTitleFont "fixed"\nResizeFont "fixed"\nMenuFont "fixed"\nIconFont "fixed"\nIconManagerFont "fixed"\n' \
    >"$dir/twmrc"
  LANG=C LC_ALL=C twm -f "$dir/twmrc" >/dev/null 2>&1 &
  pids+=($!)
  timeout 60 xdotool search --sync --name "TWM Icon Manager" >/dev/null
}
