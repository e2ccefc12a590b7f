#!/usr/bin/env bash
# Window smoke test: starts the real program with its native window under Xvfb on a fresh data
# folder, waits until the page loaded in WebKit has made its first API request (which proves
# the page ran its script), checks that a second launch on the same folder is turned away
# while the first keeps running, then stops the first with SIGTERM and expects a clean exit 0.
# Prints one PASS or FAIL line; on failure shows what the program wrote.
set -uo pipefail
cd "$(dirname "$0")/.."

programme=${KELVO_EXECUTABLE:-build/kelvo-dubri}
attente_max=${KELVO_FUMEE_ATTENTE:-60}  # seconds; only a bound for a program that never loads

if [ -z "${KELVO_FUMEE_XVFB:-}" ]; then
  if ! command -v xvfb-run >/dev/null; then
    echo "FAIL fumee-fenetre : xvfb-run introuvable (paquet xvfb)"
    exit 1
  fi
  # A display of its own, large enough for the 1440 x 900 window.
  KELVO_FUMEE_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi

tmp=$(mktemp -d)
donnees=$tmp/donnees
premier_pid=
nettoyer() {
  if [ -n "$premier_pid" ] && kill -0 "$premier_pid" 2>/dev/null; then
    kill -KILL "$premier_pid" 2>/dev/null
    wait "$premier_pid" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap nettoyer EXIT

# GTK and WebKit write caches and settings under HOME and XDG_RUNTIME_DIR: keep them in the
# temporary folder. No accessibility bus runs here, so tell GTK not to look for one.
export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/run NO_AT_BRIDGE=1
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset XDG_DATA_HOME WAYLAND_DISPLAY

echouer() {
  echo "FAIL fumee-fenetre : $1"
  for f in premier.out premier.err second.err; do
    if [ -s "$tmp/$f" ]; then
      echo "--- $f"
      cat "$tmp/$f"
    fi
  done
  exit 1
}

[ -x "$programme" ] || echouer "$programme introuvable (make build)"

"$programme" --donnees "$donnees" >"$tmp/premier.out" 2>"$tmp/premier.err" &
premier_pid=$!

motif="Première requête de l'interface : GET /api/ecrans/"
limite=$((SECONDS + attente_max))
until grep -q "$motif" "$tmp/premier.err"; do
  kill -0 "$premier_pid" 2>/dev/null || echouer "le programme s'est arrêté avant que la page charge"
  [ "$SECONDS" -lt "$limite" ] || echouer "la page n'a fait aucune requête en ${attente_max} s"
  sleep 0.2
done

second=0
"$programme" --donnees "$donnees" >/dev/null 2>"$tmp/second.err" || second=$?
[ "$second" -eq 3 ] || echouer "le second lancement a rendu $second au lieu de 3"
grep -qx "PELTO VUSK est déjà ouvert sur ce dossier de données." "$tmp/second.err" ||
  echouer "le second lancement n'a pas dit que PELTO VUSK est déjà ouvert"
kill -0 "$premier_pid" 2>/dev/null || echouer "le premier s'est arrêté après le second lancement"

kill -TERM "$premier_pid"
limite=$((SECONDS + attente_max))
while kill -0 "$premier_pid" 2>/dev/null; do
  [ "$SECONDS" -lt "$limite" ] || echouer "le programme ne s'arrête pas après SIGTERM"
  sleep 0.2
done
code=0
wait "$premier_pid" || code=$?
premier_pid=
[ "$code" -eq 0 ] || echouer "arrêt par SIGTERM avec le code $code au lieu de 0"

echo "PASS fumee-fenetre : fenêtre ouverte, page chargée, second lancement refusé, arrêt propre"
