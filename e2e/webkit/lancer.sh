#!/usr/bin/env bash
# Runs the WebKitGTK flows (e2e/webkit/*.webkit.mjs) on a display of their own under Xvfb, with
# a temporary HOME for MiniBrowser's settings, caches and downloads, within a time bound. Every
# process the run starts (node, the program, WebKitWebDriver, MiniBrowser and WebKit's own
# processes) shares one process group, which is killed at the end whatever happened, so that a
# hung browser cannot outlive the run.
set -uo pipefail
cd "$(dirname "$0")/../.."

attente_max=${KELVO_WEBKIT_ATTENTE:-240}  # seconds for the whole run

if [ -z "${KELVO_WEBKIT_XVFB:-}" ]; then
  if ! command -v xvfb-run >/dev/null; then
    echo "FAIL test-webkit : xvfb-run introuvable (paquet xvfb)"
    exit 1
  fi
  if ! command -v "${KELVO_WEBKITWEBDRIVER:-WebKitWebDriver}" >/dev/null; then
    echo "FAIL test-webkit : WebKitWebDriver introuvable (paquet webkit2gtk-driver : make setup)"
    exit 1
  fi
  KELVO_WEBKIT_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi

tmp=$(mktemp -d)
groupe=
nettoyer() {
  if [ -n "$groupe" ]; then
    kill -KILL -- "-$groupe" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap nettoyer EXIT
trap 'exit 130' INT TERM

# No accessibility bus runs here, so tell GTK not to look for one. The program's data folders
# go under the temporary folder too, so that a run killed midway leaves nothing behind.
export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/run TMPDIR=$tmp/tmp NO_AT_BRIDGE=1
mkdir -p "$HOME" "$TMPDIR" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME WAYLAND_DISPLAY

fichiers=("$@")
if ((${#fichiers[@]} == 0)); then
  fichiers=(e2e/webkit/*.webkit.mjs)
fi

# With job control on, the background run leads a process group of its own, whose id is its pid.
set -m
timeout -k 10 "$attente_max" node --test --test-concurrency=1 --test-timeout=120000 "${fichiers[@]}" &
groupe=$!
set +m
code=0
wait "$groupe" || code=$?
if [ "$code" -eq 124 ] || [ "$code" -eq 137 ]; then
  echo "FAIL test-webkit : arrêté après ${attente_max} s"
fi
exit "$code"
