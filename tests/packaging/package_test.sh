#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks what a user would get: the files a
# desktop expects, the dependencies, a valid menu entry, and a front end that starts from the
# unpacked package with its companions beside it.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack could not build the package"; }
deb=$(ls "$scratch"/out/*.deb)

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/korvid-sablemint ./usr/bin/pullimg.exe ./usr/bin/pushimg.exe \
    ./usr/share/applications/korvid-sablemint.desktop \
    ./usr/share/icons/hicolor/32x32/apps/korvid-sablemint.png \
    ./usr/lib/korvid-sablemint/progress-window.so \
    ./usr/share/doc/korvid-sablemint/README.md; do
  grep -qxF "$file" <<<"$contents" || fail "the package lacks $file"
done
grep -qxF ./usr/share/doc/korvid-sablemint/examples/60-trdos-floppy.rules <<<"$contents" ||
  fail "the package lacks the udev rule example"

depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for dependency in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libdsk4 qt6-qpa-plugins; do
  grep -qxF "$dependency" <<<"$names" || fail "Depends lacks $dependency: $depends"
done
grep -q 'asan\|ubsan' <<<"$depends" && fail "Depends names a sanitizer runtime: $depends"

dpkg-deb -x "$deb" "$scratch/root"
desktop-file-validate "$scratch/root/usr/share/applications/korvid-sablemint.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$scratch/root/usr/share/applications/korvid-sablemint.desktop")
[ -x "$scratch/root/usr/bin/$exec_line" ] || fail "the menu entry starts '$exec_line', which is not in usr/bin"

# The menu entry's program starts and keeps running until it is closed.
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$scratch "$scratch/root/usr/bin/$exec_line" &
front_end=$!
sleep 2
kill -0 "$front_end" 2>/dev/null || fail "the installed front end ended by itself"
kill "$front_end"
wait "$front_end" 2>/dev/null || true
"$scratch/root/usr/bin/pullimg.exe" --help >/dev/null || fail "the installed pullimg.exe does not run"
echo "package ok: $(basename "$deb")"
