#!/usr/bin/env bash
# Shared by ./run and ./test: install the Debian packages the build needs (only what is missing),
# then configure and build into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config
          qt6-base-dev libgl1-mesa-dev
          libzip-dev libpugixml-dev libfreexl-dev
          libgtest-dev libbenchmark-dev
          fonts-noto-cjk
          qt6-translations-l10n qt6-pdf-dev qt6-svg-dev
          python3-xlwt poppler-utils fontconfig
          clang libclang-rt-14-dev
          libreoffice-writer-nogui libreoffice-calc-nogui
          xvfb xauth x11-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Chinese faces the documents ask for (宋体, 黑体) taken to the installed Noto CJK serif and sans faces, for every
# program of the machine that sets the documents (the word processor, its headless conversions).
faces=tools/fontconfig/69-mirt-chinese-faces.conf
if ! cmp -s "$faces" /etc/fonts/conf.d/69-mirt-chinese-faces.conf; then
  echo "Installing the font aliases: /etc/fonts/conf.d/69-mirt-chinese-faces.conf"
  sudo_cmd=()
  [ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" install -m 644 "$faces" /etc/fonts/conf.d/69-mirt-chinese-faces.conf
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
