#!/usr/bin/env bash
# Packs the build into a Debian package with cpack (no compiling: the build's own programs)
# and checks what a user would get: every file in its place and nothing else, the desktop
# entry, metainfo, icons and manual pages valid, the programs running from the unpacked
# package, the udev rule, and lintian.
#   package_test.sh BUILD_DIR SOURCE_DIR VERSION APPSTREAM_ID
set -uo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 BUILD_DIR SOURCE_DIR VERSION APPSTREAM_ID" >&2
  exit 2
fi
build_dir=$1 source_dir=$2 version=$3 appstream_id=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# --- the package -------------------------------------------------------------------------
if ! cpack --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack could not make the package" >&2
  exit 1
fi
arch=$(dpkg --print-architecture)
deb="$work/out/velmora_${version}_${arch}.deb"
if [ ! -f "$deb" ]; then
  echo "FAIL: no $(basename "$deb"); cpack made: $(ls "$work/out")" >&2
  exit 1
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velmora ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = electronics ] || fail "Section is '$(field Section)'"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
  fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
# The libraries come from shlibdeps; the window-system plugin and the window's face are named
# by hand.
# libqt6svg6 holds the SVG icon engine the window's icon is drawn with.
for dependency in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6serialport6 qt6-qpa-plugins \
  libqt6svg6 fonts-dejavu-extra; do
  field Depends | tr ',' '\n' | grep -q "^ *$dependency\b" ||
    fail "Depends lacks $dependency: $(field Depends)"
done
# Without Qt's Wayland plugin a Wayland-only session cannot open the window.
for recommended in qt6-wayland qt6-translations-l10n; do
  field Recommends | tr ',' '\n' | grep -q "^ *$recommended\b" ||
    fail "Recommends lacks $recommended: $(field Recommends)"
done
[ "$(field Description | wc -l)" -gt 3 ] || fail "Description has no extended text"

# --- its files ---------------------------------------------------------------------------
cat >"$work/expected" <<EOF
./usr/bin/velmora
./usr/bin/velmora-phone
./usr/lib/udev/rules.d/70-velmora.rules
./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/velmora/velmora-window.so
./usr/share/applications/velmora.desktop
./usr/share/doc/velmora/changelog.gz
./usr/share/doc/velmora/copyright
./usr/share/icons/hicolor/128x128/apps/velmora.png
./usr/share/icons/hicolor/256x256/apps/velmora.png
./usr/share/icons/hicolor/48x48/apps/velmora.png
./usr/share/icons/hicolor/scalable/apps/velmora.svg
./usr/share/man/man1/velmora-phone.1.gz
./usr/share/man/man1/velmora.1.gz
./usr/share/metainfo/$appstream_id.metainfo.xml
./usr/share/velmora/screenshots/window.png
EOF
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort >"$work/listed"
LC_ALL=C sort -o "$work/expected" "$work/expected"
diff -u "$work/expected" "$work/listed" >"$work/list.diff" ||
  fail "the package's files differ from the expected ones (- missing, + extra):
$(cat "$work/list.diff")"

root="$work/root"
dpkg-deb -x "$deb" "$root"
# Nothing installed may point back into the build or the sources.
while IFS= read -r -d '' file; do
  if file -b "$file" | grep -q '^ELF'; then
    readelf -d "$file" | grep -E 'R(UN)?PATH' && fail "${file#"$root"} keeps a run path"
  elif grep -qF -e "$build_dir" -e "$source_dir" "$file"; then
    fail "${file#"$root"} names the build or source folder"
  fi
done < <(find "$root" -type f -print0)

# --- desktop entry, metainfo, icons, manual pages -----------------------------------------
desktop="$root/usr/share/applications/velmora.desktop"
metainfo="$root/usr/share/metainfo/$appstream_id.metainfo.xml"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects velmora.desktop"
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli rejects the metainfo: $(cat "$work/appstream.log")"
grep -q "<id>$appstream_id</id>" "$metainfo" || fail "the metainfo's id is not $appstream_id"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
grep -q '<launchable type="desktop-id">velmora.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch velmora.desktop"
grep -qx 'Icon=velmora' "$desktop" || fail "the desktop entry's icon is not velmora"
grep -qx 'Exec=velmora' "$desktop" || fail "the desktop entry does not start velmora"
# The menu speaks the program's languages.
for key in Name GenericName Comment; do
  english=$(grep -m1 "^$key=" "$desktop" | cut -d= -f2-)
  for language in de ru; do
    translated=$(grep -m1 "^$key\[$language\]=" "$desktop" | cut -d= -f2-)
    [ -n "$translated" ] || fail "the desktop entry has no $key[$language]"
    # A name may stay as it is; the other keys are translated.
    [ "$key" = Name ] || [ "$translated" != "$english" ] ||
      fail "the desktop entry's $key[$language] is the English text"
  done
done
# The screenshot's address is a placeholder while the home page is: its caption says so,
# and the picture ships in the package.
screenshot=$(grep -o '<image type="source">[^<]*</image>' "$metainfo" | sed 's/<[^>]*>//g')
if [[ "$screenshot" == *example.org* ]]; then
  grep -q '<caption>[^<]*placeholder' "$metainfo" ||
    fail "the metainfo's screenshot $screenshot is a placeholder and its caption does not say so"
fi
file -b "$root/usr/share/velmora/screenshots/window.png" | grep -q '^PNG image data' ||
  fail "the shipped screenshot is not a PNG picture"

for size in 48 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/velmora.png"
  file -b "$icon" | grep -q "^PNG image data, $size x $size," ||
    fail "the ${size} px icon is $(file -b "$icon")"
done

for page in velmora velmora-phone; do
  manual="$root/usr/share/man/man1/$page.1.gz"
  # man --warnings reports every roff mistake groff finds on stderr.
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$manual" >"$work/$page.txt" \
    2>"$work/$page.warnings" || fail "man cannot show $page.1"
  [ -s "$work/$page.warnings" ] && fail "$page.1 has roff warnings: $(cat "$work/$page.warnings")"
  zcat "$manual" | head -1 | grep -qF "\"Velmora $version\"" ||
    fail "$page.1 does not carry version $version: $(zcat "$manual" | head -1)"
done
# The exit codes of the command line, each with its meaning.
for code in 0 64 65 69 70 73 74 76 77 130; do
  zcat "$root/usr/share/man/man1/velmora.1.gz" | grep -A1 -x "\.B $code" | tail -1 | grep -q . ||
    fail "velmora.1 does not explain exit code $code"
done

# --- the programs, run from the unpacked package, without a display -------------------------
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 "$@"; }
shown=$(run "$root/usr/bin/velmora" --version 2>&1) || fail "velmora --version failed: $shown"
[ "$shown" = "Velmora $version" ] || fail "velmora --version says '$shown', not 'Velmora $version'"
# Without a command the program loads its window's module from the installed library folder;
# the module then finds no display and says so.
said=$(LC_ALL=C.UTF-8 LANGUAGE= run "$root/usr/bin/velmora" 2>&1) && fail "velmora without a display ended with 0: $said"
grep -q 'no display' <<<"$said" || fail "velmora without a display did not reach its window: $said"
help=$(run "$root/usr/bin/velmora-phone" --help 2>&1) || fail "velmora-phone --help failed: $help"
grep -q -- '--store' <<<"$help" || fail "velmora-phone --help does not describe its options: $help"

# --- the udev rule -----------------------------------------------------------------------
rules="$root/usr/lib/udev/rules.d/70-velmora.rules"
if udevadm verify --help >/dev/null 2>&1; then
  udevadm verify --resolve-names=never "$rules" || fail "udevadm verify rejects 70-velmora.rules"
fi
# Whether or not udevadm can parse it (its verify came with systemd 253), every line must be
# one of these, and every adapter of the table must have its line.
guard_subsystem='SUBSYSTEM!="tty", GOTO="velmora_end"'
guard_remove='ACTION=="remove", GOTO="velmora_end"'
end_label='LABEL="velmora_end"'
adapter_line='^ATTRS\{idVendor\}=="([0-9a-f]{4})", ATTRS\{idProduct\}=="([0-9a-f]{4})", TAG\+="uaccess", ENV\{ID_MM_DEVICE_IGNORE\}="1"$'
seen_guard=0 seen_label=0 adapters=()
while IFS= read -r line; do
  case "$line" in
    '' | '#'*) continue ;;
  esac
  if [ "$line" = "$guard_subsystem" ] || [ "$line" = "$guard_remove" ]; then
    [ ${#adapters[@]} -eq 0 ] || fail "rule guard after the adapters: $line"
    [ "$line" = "$guard_subsystem" ] && seen_guard=1
  elif [ "$line" = "$end_label" ]; then
    seen_label=1
  elif [[ "$line" =~ $adapter_line ]]; then
    [ $seen_label -eq 0 ] || fail "adapter after the end label: $line"
    adapters+=("${BASH_REMATCH[1]}:${BASH_REMATCH[2]}")
  else
    fail "unexpected line in 70-velmora.rules: $line"
  fi
done <"$rules"
[ $seen_guard -eq 1 ] || fail "70-velmora.rules does not keep to the tty subsystem"
[ $seen_label -eq 1 ] || fail "70-velmora.rules lacks its end label"
# CH340, PL2303, FTDI FT232R and FT-X, CP210x.
for adapter in 1a86:7523 067b:2303 0403:6001 0403:6015 10c4:ea60; do
  printf '%s\n' "${adapters[@]}" | grep -qx "$adapter" || fail "no rule for the adapter $adapter"
done

# --- lintian -----------------------------------------------------------------------------
if ! lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
  fail "lintian: $(grep -v 'running with root privileges' "$work/lintian.log")"
fi

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package $(basename "$deb"): files, metadata, programs, udev rule and lintian all good"
