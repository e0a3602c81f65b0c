#!/usr/bin/env bash
# Builds the Debian package as `make package` does (lintian must pass it without an error or a
# warning) and checks what a user gets: the files a desktop expects, the dependencies, manual
# pages that render, file types a desktop and the program's dialogs recognise by name and by
# content, a valid menu entry and software-centre description, and programs that run from a
# throwaway root the package was installed into.
# Usage: package_test.sh BUILD_DIR FILE_TYPE_OF
set -euo pipefail
build=$(realpath "$1")
file_type_of=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# In the build folder, not the scratch one: the same path each time keeps ccache's hits.
out=$build/package-test
"$source_dir/packaging/build-package" "$out" >"$scratch/build-package.log" 2>&1 ||
  { cat "$scratch/build-package.log"; fail "the package did not build or lintian rejected it"; }
deb=$(ls "$out"/korvid-sablemint_*.deb)
ls "$out"/korvid-sablemint-dbgsym_*.deb >/dev/null 2>&1 || fail "no -dbgsym package beside $deb"
debug_symbols=$(dpkg-deb -c "$out"/korvid-sablemint-dbgsym_*.deb | awk '{print $6}')
grep -q '^\./usr/lib/debug/\.build-id/.*\.debug$' <<<"$debug_symbols" ||
  fail "the -dbgsym package holds no debug symbols"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/korvid-sablemint ./usr/bin/pullimg.exe ./usr/bin/pushimg.exe \
    "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/korvid-sablemint/progress-window.so" \
    ./usr/share/applications/korvid-sablemint.desktop \
    ./usr/share/metainfo/io.github.korvid.Sablemint.metainfo.xml \
    ./usr/share/mime/packages/korvid-sablemint.xml \
    ./usr/share/doc/korvid-sablemint/copyright ./usr/share/doc/korvid-sablemint/changelog.gz \
    ./usr/share/doc/korvid-sablemint/README.md.gz \
    ./usr/share/doc/korvid-sablemint/examples/60-trdos-floppy.rules \
    ./usr/share/doc/korvid-sablemint/examples/70-trdos-greaseweazle.rules \
    ./lib/udev/rules.d/60-korvid-sablemint.rules; do
  grep -qxF "$file" <<<"$contents" || fail "the package lacks $file"
done
for size in 16 32 64 96 128 192 256; do
  grep -qxF "./usr/share/icons/hicolor/${size}x$size/apps/korvid-sablemint.png" <<<"$contents" ||
    fail "the package lacks the ${size}x$size icon"
done
for page in korvid-sablemint pullimg.exe pushimg.exe; do
  for folder in man1 ru/man1; do
    grep -qxF "./usr/share/man/$folder/$page.1.gz" <<<"$contents" ||
      fail "the package lacks the manual page $folder/$page.1.gz"
  done
done

depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for dependency in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libdsk4 qt6-qpa-plugins; do
  grep -qxF "$dependency" <<<"$names" || fail "Depends lacks $dependency: $depends"
done
grep -q 'asan\|ubsan' <<<"$depends" && fail "Depends names a sanitizer runtime: $depends"

# Installed by dpkg into an empty root: no dependencies there, and no maintainer scripts to run.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --log=/dev/null --force-depends --force-not-root -i "$deb" \
  >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "dpkg could not install $deb"; }
share=$root/usr/share

for page in "$share"/man/man1/*.1.gz "$share"/man/ru/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$scratch/page.txt") ||
    fail "man can't render $page"
  [ -z "$warnings" ] || fail "$page renders with warnings: $warnings"
  grep -q '^NAME$\|^ИМЯ$' "$scratch/page.txt" || fail "$page has no NAME section"
done

desktop-file-validate "$share/applications/korvid-sablemint.desktop" ||
  fail "the menu entry is not valid"
appstreamcli validate --no-net "$share/metainfo/io.github.korvid.Sablemint.metainfo.xml" \
  >"$scratch/appstream.log" 2>&1 || { cat "$scratch/appstream.log"; fail "AppStream rejects the metainfo"; }

# The MIME database as Debian's trigger builds it, from the system's types and the package's.
mkdir -p "$scratch/mime/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$share/mime/packages/korvid-sablemint.xml" \
  "$scratch/mime/mime/packages/"
XDG_DATA_DIRS=$scratch/mime update-mime-database "$scratch/mime/mime"
info_sector=$((8 * 256)) # track 0, sector 9
head -c $((80 * 2 * 16 * 256)) /dev/zero >"$scratch/zeros"
image_with() { # NAME TYPE_BYTE MARKER_BYTE: an empty image with that disk-info sector
  cp "$scratch/zeros" "$scratch/$1"
  printf "\\x$2" | dd of="$scratch/$1" bs=1 seek=$((info_sector + 0xE3)) conv=notrunc status=none
  printf "\\x$3" | dd of="$scratch/$1" bs=1 seek=$((info_sector + 0xE7)) conv=notrunc status=none
}
image_with game.trd 16 10
image_with game-80x2 16 10
image_with game-40x1 19 10
image_with no-marker 16 00
image_with type-0x1a 1a 10
printf 'SINCLAIR\0' >"$scratch/files.scl"
cp "$scratch/files.scl" "$scratch/files-archive"
# An SCL of 40 files, whose count is a printable byte but not the numbers of its catalogue; and
# a text that starts with the signature's word.
{
  printf 'SINCLAIR\x28'
  for i in $(seq 10 49); do printf 'GAME00%02d\x43\x00\x80\x00\x10\x11' "$i"; done
} >"$scratch/forty-files"
printf 'SINCLAIR ZX Spectrum\nA home computer of 1982, with TR-DOS on its disk interface.\n' \
  >"$scratch/sinclair-notes"
cases=(
  "game.trd application/x-spectrum-trd"
  "game-80x2 application/x-spectrum-trd"
  "game-40x1 application/x-spectrum-trd"
  "no-marker application/octet-stream"
  "type-0x1a application/octet-stream"
  "files.scl application/x-spectrum-scl"
  "files-archive application/x-spectrum-scl"
  "forty-files application/x-spectrum-scl"
  "sinclair-notes text/plain"
)
for row in "${cases[@]}"; do
  read -r name expected <<<"$row"
  found=$(env -u LC_ALL LANG=C.UTF-8 XDG_DATA_DIRS="$scratch/mime" XDG_DATA_HOME="$scratch/none" \
    XDG_RUNTIME_DIR="$scratch" QT_QPA_PLATFORM=offscreen "$file_type_of" "$scratch/$name" | cut -f1)
  [ "$found" = "$expected" ] || fail "$name is $found, not $expected"
done
dialog_type() { # LANGUAGE FILE: the type text the program's file dialogs show
  env -u LC_ALL LANGUAGE="$1" LANG="$1.UTF-8" XDG_DATA_DIRS="$scratch/mime" \
    XDG_DATA_HOME="$scratch/none" XDG_RUNTIME_DIR="$scratch" QT_QPA_PLATFORM=offscreen \
    "$file_type_of" "$2" 2>/dev/null |
    cut -f2
}
[ "$(dialog_type en_US "$scratch/game.trd")" = "TR-DOS disk image" ] ||
  fail "the dialogs call a .trd '$(dialog_type en_US "$scratch/game.trd")'"
[ "$(dialog_type ru_RU "$scratch/game.trd")" = "Образ диска TR-DOS" ] ||
  fail "the Russian dialogs call a .trd '$(dialog_type ru_RU "$scratch/game.trd")'"
[ "$(dialog_type ru_RU "$scratch/files.scl")" = "Архив файлов TR-DOS в формате SCL" ] ||
  fail "the Russian dialogs call an SCL '$(dialog_type ru_RU "$scratch/files.scl")'"

# The exit codes and variables the pages describe are those of the programs.
for program in pullimg.exe pushimg.exe; do
  help_codes=$("$root/usr/bin/$program" --help | sed -n 's/^  \([0-9]\)  .*/\1/p' | tr -d '\n')
  for page in "$share/man/man1/$program.1.gz" "$share/man/ru/man1/$program.1.gz"; do
    page_codes=$(zcat "$page" | sed -n '/^\.SH \(EXIT STATUS\|КОДЫ ЗАВЕРШЕНИЯ\)/,/^\.SH/{/^\.TP/{n;s/^\.B \([0-9]\)$/\1/p}}' | tr -d '\n')
    [ "$page_codes" = "$help_codes" ] ||
      fail "$page lists the exit codes $page_codes, --help $help_codes"
  done
done
variables=$(grep -rhoE '"TRDOS_[A-Z_]+"' "$source_dir"/companions "$source_dir"/core | tr -d '"' | sort -u)
for variable in $variables; do
  for page in "$share"/man/man1/p*.1.gz "$share"/man/ru/man1/p*.1.gz; do
    zgrep -q "$variable" "$page" || fail "$page does not describe $variable"
  done
done

# The installed programs run: the front end until it is closed, a pull through the installed
# progress window module, from the build's demo disk (one sector of it unreadable on purpose).
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$scratch "$root/usr/bin/korvid-sablemint" &
front_end=$!
sleep 2
kill -0 "$front_end" 2>/dev/null || fail "the installed front end ended by itself"
kill "$front_end"
wait "$front_end" 2>/dev/null || true
"$root/usr/bin/pushimg.exe" --help >/dev/null || fail "the installed pushimg.exe does not run"
code=0
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$scratch TRDOS_CLOSE_WHEN_DONE=1 \
  TRDOS_DRIVE_A="$build/demo-disk.dsk" "$root/usr/bin/pullimg.exe" A 0 0 "$scratch/demo.trd" \
  >"$scratch/pull.log" 2>&1 || code=$?
[ "$code" -eq 4 ] && [ "$(stat -c %s "$scratch/demo.trd")" -eq 655360 ] ||
  { cat "$scratch/pull.log"; fail "the installed pullimg.exe ended with $code on the demo disk"; }
grep -q 'Окно хода работы недоступно' "$scratch/pull.log" &&
  fail "the installed pullimg.exe found no progress window module: $(cat "$scratch/pull.log")"
echo "package ok: $(basename "$deb")"
