#!/usr/bin/env bash
# Builds the Debian package of a built tree (cpack -G DEB) and checks it: its file
# list, its dependencies, the desktop file and the AppStream metainfo, and that the
# programs unpacked into a temporary root start (--version), make the program folder
# in the user's data folder from the shipped defaults and find the installed fonts.
#
#   scripts/check-package.sh BUILD_DIR
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
fail() { echo "check-package: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB >/dev/null)
deb="$build/vantorel_${version}_amd64.deb"
[ -f "$deb" ] || fail "no package $deb"

# The file list, exactly.
expected=(
  ./usr/bin/vantorel ./usr/bin/vantorel-cli ./usr/bin/vantorel-sim
  ./usr/lib/udev/rules.d/60-vantorel.rules
  ./usr/share/applications/org.vantorel.Vantorel.desktop
  ./usr/share/icons/hicolor/scalable/apps/org.vantorel.Vantorel.svg
  ./usr/share/metainfo/org.vantorel.Vantorel.metainfo.xml
  ./usr/share/mime/packages/vantorel.xml
  ./usr/share/vantorel/defaults/VantorelPara.ini
  ./usr/share/vantorel/fonts/LICENSE-ARPHIC.txt ./usr/share/vantorel/fonts/README.md
  ./usr/share/vantorel/fonts/english.fnt ./usr/share/vantorel/fonts/hz.fnt
  ./usr/share/vantorel/strings.tsv
)
[ -f "$src/docs/screenshots/main-window-en.png" ] && expected+=(./usr/share/vantorel/screenshots/main-window-en.png)
if [ -d "$src/resources/icons" ]; then
  while IFS= read -r f; do expected+=("./usr/share/vantorel/icons/$f"); done < <(cd "$src/resources/icons" && find . -type f | sed 's|^\./||')
fi
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
want=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$actual" != "$want" ]; then
  diff <(echo "$want") <(echo "$actual") >&2 || true
  fail "file list differs (< expected, > in the package)"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libusb-1.0-0 libzip4 qt6-qpa-plugins; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root/pkg"
desktop-file-validate "$root/pkg/usr/share/applications/org.vantorel.Vantorel.desktop"
appstreamcli validate --no-net "$root/pkg/usr/share/metainfo/org.vantorel.Vantorel.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net "$root/pkg/usr/share/metainfo/org.vantorel.Vantorel.metainfo.xml"
grep -q "<release version=\"$version\"" "$root/pkg/usr/share/metainfo/org.vantorel.Vantorel.metainfo.xml" ||
  fail "metainfo names another release than $version"

# The installed programs start without a display and print their version.
for p in vantorel vantorel-cli vantorel-sim; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u VANTOREL_HOME "$root/pkg/usr/bin/$p" --version)
  [ "$out" = "$p $version" ] || fail "$p --version printed '$out'"
done

# First start: the program folder is made in $XDG_DATA_HOME from the shipped defaults,
# the settings are read from there, and the installed fonts draw a label.
mkdir -p "$root/data" "$root/home"
printf 'IN;SP1;PU100,100;LBAB\003\n' >"$root/label.plt"
run_cli() { env -u VANTOREL_HOME XDG_DATA_HOME="$root/data" HOME="$root/home" "$root/pkg/usr/bin/vantorel-cli" "$@"; }
run_cli history >/dev/null
folder="$root/data/vantorel"
cmp -s "$folder/VantorelPara.ini" "$root/pkg/usr/share/vantorel/defaults/VantorelPara.ini" ||
  fail "first start did not copy the default settings into $folder"
sed -i 's/^g_bPen=0/g_bPen=1/' "$folder/VantorelPara.ini"  # labels are drawn with the pen on
summary=$(run_cli dump "$root/label.plt" --summary)
[[ "$summary" == '{"elements":0'* ]] && fail "no label strokes: the installed fonts were not found ($summary)"
# A second start keeps the user's settings.
run_cli history >/dev/null
grep -q '^g_bPen=1' "$folder/VantorelPara.ini" || fail "a later start overwrote the user's settings"
[ -z "$(ls -A "$root/home")" ] || fail "something was written into HOME although XDG_DATA_HOME was set"

echo "package $deb: $(echo "$actual" | wc -l) files, checks passed"
