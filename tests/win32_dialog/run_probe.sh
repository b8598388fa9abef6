#!/bin/sh
# run_probe.sh RANKMERE PROBE ZONEGEN WORK: runs rankmere-probe on RANKMERE under Wine, on an X
# server of its own (Xvfb) and in a Wine prefix of its own under WORK, so that Wine draws the
# windows' frames itself and no other program's session is touched. A small zone is made with
# ZONEGEN; the dialog's picture is left in WORK/rankmere-windows.png. Exits 77 (skipped) without
# Xvfb or Wine. Everything it starts is stopped at the end.
set -eu
[ $# -eq 4 ] || { echo "usage: run_probe.sh RANKMERE PROBE ZONEGEN WORK" >&2; exit 2; }
command -v Xvfb >/dev/null && command -v wine >/dev/null || { echo "no Xvfb or Wine" >&2; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$4"
work=$(cd "$4" && pwd)
rm -rf "$work/zone" "$work/reference" "$work/rankmere-windows.bmp" "$work/rankmere-windows.png"
mkdir -p "$work/zone" "$work/reference"

display=57
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
  display=$((display + 1))
done
WINEPREFIX="$work/wineprefix"
WINEDEBUG=-all
DISPLAY=":$display"
export WINEPREFIX WINEDEBUG DISPLAY
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM
tries=0
until [ -e "/tmp/.X11-unix/X$display" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 100 ] || { echo "run_probe.sh: Xvfb did not start" >&2; exit 1; }
  kill -0 "$xvfb" 2>/dev/null || { echo "run_probe.sh: Xvfb failed" >&2; exit 1; }
  sleep 0.1
done

[ -f "$WINEPREFIX/system.reg" ] || timeout 60 wineboot -i </dev/null >/dev/null 2>&1
# No window manager runs on this server: Wine draws the captions and frames, as the picture shows.
timeout 30 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
(cd "$work/zone" && timeout 30 wine "$3" --out . --pilots 80 --squads 8 --scores 300 \
  --score-ids 2 --now 1704067200 </dev/null >/dev/null)
cp "$work/zone/"*.dat "$work/reference/"

status=0
timeout 60 wine "$2" "$(winepath -w "$1")" "$(winepath -w "$work/zone")" \
  "$(winepath -w "$work/reference")" "$(winepath -w "$work/rankmere-windows.bmp")" </dev/null ||
  status=$?
if [ -f "$work/rankmere-windows.bmp" ]; then
  python3 "$here/bmp_to_png.py" "$work/rankmere-windows.bmp" "$work/rankmere-windows.png"
fi
exit "$status"
