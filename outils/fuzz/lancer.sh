#!/usr/bin/env bash
# Builds the fuzz targets in their own folder, replays every seed input of outils/fuzz/corpus/,
# then, with libFuzzer, fuzzes each target for a fixed number of inputs from a fixed seed, so that
# two runs of the same tree do the same work. New inputs go to the build folder, never to the tree.
#   outils/fuzz/lancer.sh [build folder, default build/fuzz]
#   FUZZ_RUNS=2000000 FUZZ_SEED=0 outils/fuzz/lancer.sh   a longer run, from a random seed
set -euo pipefail
cd "$(dirname "$0")/../.."

dossier=${1:-build/fuzz}
executions=${FUZZ_RUNS:-100000}
graine=${FUZZ_SEED:-1}
taches=${JOBS:-$(nproc)}
cibles=(requete sauvegarde releve)

if command -v clang++ >/dev/null && command -v clang >/dev/null; then
  compilateurs=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  libfuzzer=oui
else
  echo "clang est absent : les cibles ne font que rejouer les graines, sous g++ avec ASan et UBSan."
  compilateurs=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++)
  libfuzzer=non
fi

cmake -S . -B "$dossier" -G Ninja "${compilateurs[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELVO_FUZZ=ON -DKELVO_TESTS=OFF -DKELVO_BENCHMARKS=OFF -DKELVO_FENETRE=OFF \
  -DKELVO_SEULEMENT_CORE=ON -DKELVO_WEB_DIST="$PWD/build/web" >/dev/null
cmake --build "$dossier" --target kelvo_fuzz -j "$taches"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$dossier/journaux" "$dossier/fautes"
reussies=0
echouees=0
# Runs a command with its output in a log: a summary line when it passes, the report when not.
essayer() {
  local journal=$1
  shift
  if "$@" >"$journal" 2>&1; then
    reussies=$((reussies + 1))
    grep -E "Done [0-9]+ runs|stat::number_of_executed_units|files replayed|Executed .* in" \
      "$journal" | tail -n 1
  else
    echouees=$((echouees + 1))
    tail -n 60 "$journal"
    echo "(journal complet : $journal)"
  fi
}

for cible in "${cibles[@]}"; do
  programme="$dossier/outils/fuzz/fuzz_$cible"
  graines="outils/fuzz/corpus/$cible"
  echo "== fuzz_$cible : les graines de $graines"
  essayer "$dossier/journaux/$cible-graines.txt" "$programme" "$graines"/*
  if [ "$libfuzzer" = oui ] && [ "$executions" -gt 0 ]; then
    echo "== fuzz_$cible : $executions entrées, graine $graine"
    nouvelles="$dossier/corpus/$cible"
    rm -rf "$nouvelles"
    mkdir -p "$nouvelles"
    # A faulty input is kept as fautes/<target>-crash-<digest>: once fixed, it joins the seeds.
    essayer "$dossier/journaux/$cible-fuzz.txt" "$programme" -runs="$executions" \
      -seed="$graine" -dict=outils/fuzz/json.dict -timeout=20 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$dossier/fautes/$cible-" "$nouvelles" "$graines"
  fi
done
echo "fuzz: $reussies passed, $echouees failed"
[ "$echouees" -eq 0 ]
