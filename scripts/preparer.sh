#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test the program:
# the Debian packages through apt-get (with sudo when not root), then the npm packages.
set -euo pipefail
cd "$(dirname "$0")/.."

paquets=(
  build-essential cmake ninja-build pkg-config git
  libsqlite3-dev nlohmann-json3-dev libsimdjson-dev libssl-dev libicu-dev
  libcpp-httplib-dev libgtk-3-dev libwebkit2gtk-4.1-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  nodejs npm chromium webkit2gtk-driver xvfb xauth sqlite3 bubblewrap xdg-dbus-proxy
  fonts-dejavu-core fonts-noto-color-emoji zbar-tools ledger minisign
  libqrcodegencpp-dev librsvg2-bin
  desktop-file-utils
)

manquants=()
for p in "${paquets[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    # node and npm may come from elsewhere than Debian: accept them when on PATH
    case "$p" in
      nodejs) command -v node >/dev/null && continue ;;
      npm) command -v npm >/dev/null && continue ;;
    esac
    manquants+=("$p")
  fi
done

if ((${#manquants[@]})); then
  echo "Installation des paquets Debian : ${manquants[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${manquants[@]}"
fi

# npm ci only when the lock file changed since the last install
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
