#!/usr/bin/env bash
# Install test of the Debian package: builds it with CPack from a configured build folder (or
# takes the .deb given as argument), unpacks it into a throw-away root with dpkg -x, then checks
# the package's fields and dependencies, that it holds the program, its desktop entry and its
# icon and nothing else, that the desktop entry is valid and points at what the package holds,
# and that the unpacked program serves its page: started with --sans-fenetre on a fresh data
# folder, it must print its address, answer the page once, and stop cleanly on SIGTERM.
# Prints one PASS or FAIL line; on failure shows what the program wrote.
#   scripts/verifier-paquet.sh [FICHIER.deb]    (KELVO_CONSTRUCTION: build folder, build/release)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

construction=${KELVO_CONSTRUCTION:-build/release}
attente_max=${KELVO_PAQUET_ATTENTE:-60}  # seconds; only a bound for a program that never starts
identifiant=com.peltovusk.kelvodubri
logo=web/public/logo-kelvo.png

tmp=$(mktemp -d)
pid=
nettoyer() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap nettoyer EXIT

echouer() {
  echo "FAIL verifier-paquet : $1"
  for f in cpack.log programme.out programme.err; do
    if [ -s "$tmp/$f" ]; then
      echo "--- $f"
      tail -n 40 "$tmp/$f"
    fi
  done
  exit 1
}

for outil in dpkg-deb dpkg desktop-file-validate curl readelf; do
  command -v "$outil" >/dev/null || echouer "$outil introuvable (make setup)"
done

# --- The package ---------------------------------------------------------------------------
if [ $# -ge 1 ]; then
  deb=$1
  [ -f "$deb" ] || echouer "$deb introuvable"
else
  [ -f "$construction/CPackConfig.cmake" ] ||
    echouer "$construction/CPackConfig.cmake introuvable (make build)"
  cpack --config "$construction/CPackConfig.cmake" -B "$tmp/cpack" >"$tmp/cpack.log" 2>&1 ||
    echouer "cpack a échoué"
  debs=("$tmp"/cpack/*.deb)
  if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echouer "cpack n'a pas produit un seul .deb"
  fi
  deb=${debs[0]}
fi

champ() { dpkg-deb -f "$deb" "$1"; }
version=$(sed -n 's/^project(kelvo_dubri VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$(champ Package)" = kelvo-dubri ] || echouer "paquet nommé « $(champ Package) »"
[ "$(champ Version)" = "$version" ] ||
  echouer "version « $(champ Version) » au lieu de « $version »"
[ "$(champ Architecture)" = "$(dpkg --print-architecture)" ] ||
  echouer "architecture « $(champ Architecture) »"
[ -n "$(champ Maintainer)" ] || echouer "pas de responsable (Maintainer)"
[ -n "$(champ Description)" ] || echouer "pas de description"

# Each library the program links must be a dependency, or the installed program cannot start
# on a machine that lacks it. The names are Debian's, version numbers left out.
depends=$(champ Depends)
# The package names alone: versions dropped, alternatives ("a | b") each kept.
mapfile -t noms < <(sed 's/([^)]*)//g; s/|/,/g' <<<"$depends" | tr ',' '\n' | awk '{print $1}')
for bibliotheque in libc6 libstdc++6 libgtk-3-0 libwebkit2gtk-4.1-0 libsqlite3-0 libicu \
  libssl3 libsimdjson libqrcodegencpp libcpp-httplib libglib2.0-0; do
  trouve=
  for nom in "${noms[@]}"; do
    # libicu and libsimdjson carry their soname's number: libicu72, libsimdjson14.
    if [ "$nom" = "$bibliotheque" ] || [[ "$nom" =~ ^${bibliotheque//+/\\+}[0-9.]+$ ]]; then
      trouve=1
    fi
  done
  [ -n "$trouve" ] || echouer "$bibliotheque manque aux dépendances : $depends"
done

# Exactly these files, nothing from the build or the tests slipping in.
attendus="./usr/bin/kelvo-dubri
./usr/share/applications/$identifiant.desktop
./usr/share/icons/hicolor/256x256/apps/$identifiant.png"
contenu=$(dpkg-deb -c "$deb") || echouer "dpkg-deb -c a échoué"
fichiers=$(awk '$1 !~ /^d/ {print $6}' <<<"$contenu" | sort)
[ "$fichiers" = "$attendus" ] || echouer "contenu inattendu :
$fichiers"
# The program belongs to root and is executable by everybody.
awk '$6 == "./usr/bin/kelvo-dubri" && $1 == "-rwxr-xr-x" && $2 == "root/root"' <<<"$contenu" |
  grep -q . || echouer "droits du programme : $(grep kelvo-dubri$ <<<"$contenu")"

racine=$tmp/racine
dpkg -x "$deb" "$racine" || echouer "dpkg -x a échoué"
# A search path left in the program would let it find libraries of the build folder here and
# miss them on the machine it is installed on.
chemins=$(readelf -d "$racine/usr/bin/kelvo-dubri" | grep -E '\((RPATH|RUNPATH)\)')
[ -z "$chemins" ] || echouer "le programme garde un chemin de recherche : $chemins"

# --- The desktop entry ---------------------------------------------------------------------
entree=$racine/usr/share/applications/$identifiant.desktop
validation=$(desktop-file-validate "$entree" 2>&1) || echouer "entrée de bureau invalide :
$validation"
# The value of a key of the [Desktop Entry] group (other groups and localized keys ignored).
cle() {
  awk -v cle="$1" '/^\[/ {groupe = $0; next}
    groupe == "[Desktop Entry]" && index($0, cle "=") == 1 {print substr($0, length(cle) + 2)}' \
    "$entree"
}
verifier_cle() {
  [ "$(cle "$1")" = "$2" ] || echouer "entrée de bureau : $1=« $(cle "$1") » au lieu de « $2 »"
}
verifier_cle Type Application
verifier_cle Name "PELTO VUSK"
verifier_cle Exec kelvo-dubri
verifier_cle Icon "$identifiant"
verifier_cle Terminal false
verifier_cle Categories "Office;Finance;"
[ -n "$(cle Comment)" ] || echouer "entrée de bureau sans commentaire"
[ -x "$racine/usr/bin/$(cle Exec)" ] || echouer "Exec ne désigne pas le programme du paquet"

# --- The icon ------------------------------------------------------------------------------
icone=$racine/usr/share/icons/hicolor/256x256/apps/$(cle Icon).png
[ -f "$icone" ] || echouer "icône $(cle Icon).png absente du thème hicolor"
cmp -s "$icone" "$logo" || echouer "l'icône n'est pas le logo $logo"
# A PNG whose header gives the size of the folder it is in.
entete=$(od -An -tx1 -N24 "$icone" | tr -d ' \n')
[ "${entete:0:16}" = 89504e470d0a1a0a ] || echouer "l'icône n'est pas une image PNG"
[ "$((16#${entete:32:8}))x$((16#${entete:40:8}))" = 256x256 ] ||
  echouer "l'icône mesure $((16#${entete:32:8}))x$((16#${entete:40:8})) au lieu de 256x256"

# --- The unpacked program ------------------------------------------------------------------
export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/run
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset XDG_DATA_HOME DISPLAY WAYLAND_DISPLAY KELVO_SOURCES
"$racine/usr/bin/kelvo-dubri" --sans-fenetre --donnees "$tmp/donnees" \
  >"$tmp/programme.out" 2>"$tmp/programme.err" &
pid=$!

motif='^PELTO VUSK : http://127\.0\.0\.1:[0-9]+/\?jeton=[^ ]+$'
limite=$((SECONDS + attente_max))
until grep -Eq "$motif" "$tmp/programme.out"; do
  kill -0 "$pid" 2>/dev/null || echouer "le programme s'est arrêté sans donner son adresse"
  [ "$SECONDS" -lt "$limite" ] || echouer "aucune adresse en ${attente_max} s"
  sleep 0.2
done
adresse=$(grep -Em1 "$motif" "$tmp/programme.out" | sed 's/^PELTO VUSK : //')

# The address trades its one-time secret for a session cookie, then sends the page to "/".
page=$(curl -sS --fail --max-time 10 -L -b "$tmp/cookies" -c "$tmp/cookies" "$adresse" \
  2>"$tmp/curl.err") ||
  echouer "la page ne répond pas : $(cat "$tmp/curl.err")"
# The built interface, not the page the program shows when it was built without it.
grep -q '<title>PELTO VUSK</title>' <<<"$page" || echouer "page sans le titre PELTO VUSK"
grep -q '<div id="root"></div>' <<<"$page" || echouer "page sans l'élément root vide"
grep -Eq '<script type="module"[^>]* src="/assets/[^"]+\.js"' <<<"$page" ||
  echouer "page sans le script de l'interface"

kill -TERM "$pid"
limite=$((SECONDS + attente_max))
while kill -0 "$pid" 2>/dev/null; do
  [ "$SECONDS" -lt "$limite" ] || echouer "le programme ne s'arrête pas après SIGTERM"
  sleep 0.2
done
code=0
wait "$pid" || code=$?
pid=
[ "$code" -eq 0 ] || echouer "arrêt par SIGTERM avec le code $code au lieu de 0"

echo "PASS verifier-paquet : $(basename "$deb") installé, entrée de bureau et icône valides," \
  "programme démarré et arrêté"
