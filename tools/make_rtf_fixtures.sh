#!/usr/bin/env bash
# Regenerates the word-processor fixture of the RTF reader tests: LibreOffice converts
# tests/platform/fixtures/rtf-libreoffice.html (Chinese text, bold, a red run, the fonts 宋体 and 黑体, a 2x2
# table) to tests/platform/fixtures/rtf-libreoffice.rtf. The tests check what they read against the HTML's
# content, so a newer LibreOffice may write different RTF without the tests changing.
# rtf-wordpad.rtf beside it is written by hand in the manner of WordPad (code page 936 \'hh bytes, \uN).
set -euo pipefail
cd "$(dirname "$0")/.."
fixtures=tests/platform/fixtures
profile=$(mktemp -d)
out=$(mktemp -d)
trap 'rm -rf "$profile" "$out"' EXIT
soffice --headless "-env:UserInstallation=file://$profile" --infilter="HTML (StarWriter)" \
  --convert-to 'rtf:Rich Text Format' --outdir "$out" "$fixtures/rtf-libreoffice.html" >/dev/null 2>&1
cp "$out/rtf-libreoffice.rtf" "$fixtures/rtf-libreoffice.rtf"
echo "wrote $fixtures/rtf-libreoffice.rtf"
