#!/usr/bin/env bash
# Runs a test program as on a clerk's desktop: an X server of 1366x768, the
# openbox window manager, and the ibus input method with its Hangul engine,
# each started for the run and stopped after it. Exit 77 (skipped) when one
# of them is not installed.
set -uo pipefail
prog=${1:?test program}
shift
for tool in Xvfb openbox xdotool ibus-daemon ibus dbus-launch; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "run-on-x11-desktop: $tool is not installed" >&2
    exit 77
  fi
done

work=$(mktemp -d /tmp/tamarack-x11.XXXXXX)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  [[ -n "${DBUS_SESSION_BUS_PID:-}" ]] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

display=""
for n in $(seq 91 160); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then display=$n; break; fi
done
[[ -n "$display" ]] || { echo "run-on-x11-desktop: no free display" >&2; exit 1; }

Xvfb ":$display" -screen 0 1366x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.05; done
export DISPLAY=":$display"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$HOME"
[[ -s /etc/machine-id || -s /var/lib/dbus/machine-id ]] || dbus-uuidgen --ensure=/etc/machine-id 2>/dev/null || true
eval "$(dbus-launch --sh-syntax)"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
ibus-daemon --replace --xim --panel=disable >"$work/ibus.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do ibus engine >/dev/null 2>&1 && break; sleep 0.1; done
if ! ibus engine hangul >/dev/null 2>&1; then
  echo "run-on-x11-desktop: the Hangul engine of ibus did not start" >&2
  cat "$work/ibus.log" >&2
  exit 1
fi

export QT_QPA_PLATFORM=xcb QT_IM_MODULE=ibus
"$prog" "$@"
