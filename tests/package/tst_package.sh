#!/usr/bin/env bash
# The Debian package of the build, unpacked into a scratch root as dpkg
# would install it (no root needed): its files are where a desktop looks for
# them, it names the run-time packages that detection misses, and the
# command line runs from there and makes a demo database.
# Usage: tst_package.sh CPACK BUILD_DIR
set -euo pipefail
cpack=$1
build=$2
command -v dpkg-shlibdeps >/dev/null || { echo "dpkg-shlibdeps is missing (dpkg-dev)"; exit 77; }

scratch=$(mktemp -d /tmp/tamarack-package.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack did not build the package"
fi
debs=("$scratch"/out/tamarack_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one tamarack_*.deb, found: ${debs[*]}"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6sql6-sqlite libqt6sql6-psql fonts-nanum qt6-translations-l10n libqt6core6 libqt6widgets6 libsodium23; do
  grep -Eq "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p: $depends"
done

root=$scratch/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/tamarack usr/bin/tamarack-cli usr/share/applications/tamarack.desktop \
         usr/share/icons/hicolor/48x48/apps/tamarack.png usr/share/icons/hicolor/256x256/apps/tamarack.png \
         usr/share/doc/tamarack/copyright; do
  [[ -s $root/$f ]] || fail "the package lacks /$f"
done
grep -q '^Categories=Office;$' "$root/usr/share/applications/tamarack.desktop" || fail "the desktop entry is not in Office"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/tamarack.desktop" || fail "the desktop entry does not validate"
fi
grep -q 'libxlsxwriter' "$root/usr/share/doc/tamarack/copyright" || fail "the copyright file lacks the licence notes"
file "$root/usr/bin/tamarack-cli" | grep -q 'stripped' && ! file "$root/usr/bin/tamarack-cli" | grep -q 'not stripped' \
  || fail "tamarack-cli is not stripped"

# The installed command line, not the build's: help from a pipe, then a demo database.
export TAMARACK_HOME=$scratch/home
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY
help=$("$root/usr/bin/tamarack-cli" --help 2>"$scratch/help.err") || fail "tamarack-cli --help failed"
[[ $(head -1 <<<"$help") == "사용법: tamarack-cli 명령 [옵션]" ]] || fail "unexpected help: $(head -3 <<<"$help")"
[[ ! -s $scratch/help.err ]] || fail "tamarack-cli --help wrote to stderr: $(cat "$scratch/help.err")"
created=$("$root/usr/bin/tamarack-cli" init --demo) || fail "tamarack-cli init --demo failed"
[[ $created == $'created\t'"$TAMARACK_HOME/DBS/dbMain.db" ]] || fail "unexpected init output: $created"
count=$("$root/usr/bin/tamarack-cli" sql --user ADMIN "SELECT COUNT(*) FROM product_m")
[[ $count == $'COUNT(*)\n60' ]] || fail "the demo database has not its 60 products: $count"
echo "package ok: $(basename "$deb")"
