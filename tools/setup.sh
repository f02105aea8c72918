#!/usr/bin/env bash
# Shared by ./run and ./test: install the Debian packages the build needs (only what is missing), then configure
# and build into build/.
#
#   tools/setup.sh programs   ./run: the programs only (mirt, pellimor, the workbook reader mirt-xlsreader), and
#                             LibreOffice's desktop word processor and spreadsheet, which open the documents and
#                             workbooks the user makes, with the suite's Python bridge through which the programs
#                             keep one converter running instead of starting the suite for each document, and
#                             jemalloc, on which that converter lays a long report out in about half the time
#   tools/setup.sh all        ./test: every target (tests, fuzz harnesses, benchmarks); LibreOffice's no-GUI
#                             packages are enough for the suite, and the desktop ones, once installed, serve too;
#                             the linter that checks the converter's Python helper
set -euo pipefail
cd "$(dirname "$0")/.."

mode="${1:-all}"
case "$mode" in
  programs|all) ;;
  *) echo "usage: tools/setup.sh [programs|all]" >&2; exit 2 ;;
esac

packages=(cmake ninja-build g++ pkg-config
          qt6-base-dev libgl1-mesa-dev libxcb1-dev
          libzip-dev libpugixml-dev libfreexl-dev
          libgtest-dev libbenchmark-dev
          fonts-noto-cjk fonts-liberation2
          qt6-translations-l10n qt6-pdf-dev qt6-svg-dev
          python3-xlwt fontconfig
          libjemalloc2)
# An entry "a|b" is satisfied by either package; when neither is installed the first is.
if [ "$mode" = programs ]; then
  packages+=(libreoffice-writer libreoffice-calc python3-uno)
else
  # The suite's own tools: the fuzz harnesses' compiler, PDF and screen checks (xdotool and xwd type into and
  # picture the program on a private X server), and screenshots of a window on a virtual screen (imagemagick's import).
  packages+=(poppler-utils clang libclang-rt-14-dev xvfb xauth x11-utils x11-apps xdotool imagemagick pyflakes3
             "libreoffice-writer-nogui|libreoffice-writer" "libreoffice-calc-nogui|libreoffice-calc" python3-uno)
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for entry in "${packages[@]}"; do
  IFS='|' read -r -a choices <<< "$entry"
  found=no
  for p in "${choices[@]}"; do
    if installed "$p"; then found=yes; break; fi
  done
  [ "$found" = yes ] || missing+=("${choices[0]}")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The faces the templates name, for every program of the machine that sets the documents (the word processor, its
# headless conversions), so that a report is laid out, and its contents numbered, as a word processor that has them
# prints it: the Chinese faces (宋体, 黑体) taken to the installed Noto CJK serif and sans faces by the aliases below;
# Times New Roman, the Latin face, is Liberation Serif (fonts-liberation2), its metric twin, which fontconfig's own
# aliases take for it. Without it the word processor sets Latin text in a face of other widths.
faces=tools/fontconfig/69-mirt-chinese-faces.conf
if ! cmp -s "$faces" /etc/fonts/conf.d/69-mirt-chinese-faces.conf; then
  echo "Installing the font aliases: /etc/fonts/conf.d/69-mirt-chinese-faces.conf"
  sudo_cmd=()
  [ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" install -m 644 "$faces" /etc/fonts/conf.d/69-mirt-chinese-faces.conf
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRT_BUILD_JOBS="$jobs" >/dev/null
if [ "$mode" = programs ]; then
  cmake --build build -j "$jobs" --target mirt pellimor mirt-xlsreader
else
  cmake --build build -j "$jobs"
fi
