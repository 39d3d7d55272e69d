#!/bin/bash
# Runs one command against a display of its own: a private network namespace with loopback only
# (when allowed to make one), Xvfb on a free display, openbox, optionally xcompmgr, and a home of
# its own under a temporary folder. Every process started here is ended on the way out.
#
# Usage: with_display.sh [--compositor] [--] command [args...]
set -euo pipefail

compositor=0
while [ $# -gt 0 ]; do
  case "$1" in
    --compositor) compositor=1; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--compositor] [--] command [args...]" >&2; exit 2; }

# Nothing may leave the machine: re-enter in a network namespace that has only loopback. A
# private X socket folder and keymap folder go with it: displays in other namespaces cannot be
# seen, so each takes display 0, and they must not share its socket and compiled keymap files
# (the lock file is not written: -nolock). /tmp itself stays shared: the work tree may be there.
if [ -z "${ZEKO_E2E_ISOLATED:-}" ]; then
  export ZEKO_E2E_ISOLATED=1
  if [ "$(id -u)" = 0 ] && unshare -n -m true 2>/dev/null; then
    args=("$@")
    [ "$compositor" = 1 ] && args=(--compositor -- "${args[@]}") || args=(-- "${args[@]}")
    export ZEKO_E2E_PRIVATE_X=1
    exec unshare -n -m bash -c \
      'ip link set lo up && mkdir -p /tmp/.X11-unix && mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix &&
       { [ ! -d /var/lib/xkb ] || mount -t tmpfs tmpfs /var/lib/xkb; } && exec "$0" "$@"' "$0" "${args[@]}"
  fi
  echo "with_display: no private network namespace (not root?); running on the host network" >&2
fi

# In sanitizer builds: leaks of the desktop's libraries are theirs, not the shell's.
# Whole stacks, so that a suppression sees which library a leak started in.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-fast_unwind_on_malloc=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

xvfb_nolock=""
[ "${ZEKO_E2E_PRIVATE_X:-}" = 1 ] && xvfb_nolock="-nolock"

work="$(mktemp -d /tmp/zeko-e2e.XXXXXX)"
pids=()
cleanup() {
  local status=$?
  for ((i=${#pids[@]}-1; i>=0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display itself and writes its number to the given descriptor.
: >"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset $xvfb_nolock 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
display=""
for _ in $(seq 300); do
  display="$(tr -dc 0-9 <"$work/display")"
  [ -n "$display" ] && break
  kill -0 "${pids[-1]}" 2>/dev/null || break
  sleep 0.1
done
[ -n "$display" ] || { echo "with_display: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$display"

export HOME="$work/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache" XDG_CONFIG_HOME="$HOME/.config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export ZEKO_E2E_WORK="$work"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
# The window manager is up once it announces itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

if [ "$compositor" = 1 ]; then
  xcompmgr >"$work/xcompmgr.log" 2>&1 &
  pids+=($!)
fi

"$@" &
pids+=($!)
set +e
wait "${pids[-1]}"
status=$?
set -e
exit "$status"
