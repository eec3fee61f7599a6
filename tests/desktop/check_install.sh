#!/usr/bin/env bash
# Installs the program into a scratch prefix, and its Debian packages into a
# scratch root, and checks that each gives a menu entry, an icon and metadata
# that validate, with the executable where the entry says. The packages are
# two: pexor, the window, and pexor-ico, the command line, which must install
# without the window's dependencies.
#   check_install.sh <build-dir> <app-id>
set -euo pipefail
build=$1
id=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

check_tree() {  # <root> <prefix inside root>
    local root=$1 prefix=$2
    local apps=$root$prefix/share/applications/$id.desktop
    local meta=$root$prefix/share/metainfo/$id.metainfo.xml
    desktop-file-validate "$apps"
    appstreamcli validate --no-net "$meta" >/dev/null
    # Exec names the program on the PATH: bin/pexor, a link to the real file
    # in a folder of its own.
    local exec
    exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$apps")
    local link=$root$prefix/bin/$exec
    [[ -L "$link" ]] || { echo "no link $link"; exit 1; }
    local real
    real=$(cd "$(dirname "$link")" && readlink -f "$(readlink "$link")")
    [[ "$real" == "$root$prefix"/lib*/pexor/pexor && -x "$real" ]] || { echo "bad target $real"; exit 1; }
    local icon
    icon=$(sed -n 's/^Icon=//p' "$apps")
    [[ "$icon" == "$id" ]] || { echo "icon $icon"; exit 1; }
    for size in 16 32 48 64 128 256; do
        local png=$root$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
        [[ -s "$png" ]] || { echo "missing $png"; exit 1; }
        file "$png" | grep -q "PNG image data, $size x $size" || { echo "bad $png"; exit 1; }
    done
    # It starts through the link and stays up.
    local rc=0
    QT_QPA_PLATFORM=offscreen timeout 4 "$link" >/dev/null 2>&1 || rc=$?
    [[ $rc -eq 124 ]] || { echo "$link ended early with $rc"; exit 1; }
    # Everything the program looks for beside itself is there.
    for extra in "${@:3}"; do
        [[ -e "$(dirname "$real")/$extra" ]] || { echo "missing $extra beside the program"; exit 1; }
    done
}

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
check_tree "$scratch/prefix" "" "${@:3}"

(cd "$build" && cpack -G DEB -B "$scratch/deb" >/dev/null)
debs=("$scratch"/deb/*.deb)
[[ ${#debs[@]} -eq 2 ]] || { echo "packages: ${debs[*]##*/}"; exit 1; }
deb=$(ls "$scratch"/deb/pexor_*.deb)
ico_deb=$(ls "$scratch"/deb/pexor-ico_*.deb)
[[ $(dpkg-deb -f "$deb" Package) == pexor ]] || { echo "no package pexor"; exit 1; }
[[ $(dpkg-deb -f "$ico_deb" Package) == pexor-ico ]] || { echo "no package pexor-ico"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || { echo "no Qt dependency"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q fonts-wqy-microhei || { echo "no font dependency"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q qt6-translations-l10n || { echo "no dependency on Qt's translations"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q libjpeg || { echo "no libjpeg dependency"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q libgif || { echo "no giflib dependency"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q libqt6webenginewidgets6 || { echo "no WebEngine dependency"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q "libespeak-ng1.*espeak-ng-data" || { echo "no speech dependency"; exit 1; }
# pexor-ico: its decoders' libraries and nothing of the window's.
ico_depends=$(dpkg-deb -f "$ico_deb" Depends)
for lib in libjpeg libgif libpng libtiff; do
    grep -q "$lib" <<<"$ico_depends" || { echo "pexor-ico: no $lib dependency"; exit 1; }
done
if grep -Eq 'libqt6|fonts-wqy|espeak' <<<"$ico_depends"; then
    echo "pexor-ico depends on the window's packages: $ico_depends"; exit 1
fi
# SVG, AVIF, TIFF and WebP pictures are read with libraries opened on first
# use, which no link shows: both packages name them all the same.
for lib in librsvg2-2 libcairo2 libglib2.0-0 libxml2 'libavif[0-9]+' 'libtiff[0-9]+' 'libwebp[0-9]+' \
    'libwebpdemux[0-9]+'; do
    for package in "$deb" "$ico_deb"; do
        dpkg-deb -f "$package" Depends | grep -Eq "(^|, )$lib " ||
            { echo "$(basename "$package"): no $lib dependency"; exit 1; }
    done
done
# Each command in its own package: pexor-ico and its manual page only there.
# The listings are read whole first: grep -q ends at its first match, and
# under pipefail the writer it left would fail the line.
ico_files=$(dpkg-deb -c "$ico_deb")
window_files=$(dpkg-deb -c "$deb")
grep -q ' \./usr/bin/pexor-ico$' <<<"$ico_files" || { echo "pexor-ico: no bin/pexor-ico"; exit 1; }
grep -q 'man1/pexor-ico\.1\.gz$' <<<"$ico_files" || { echo "pexor-ico: no manual page"; exit 1; }
if grep -Eq 'lib/pexor|applications|man1/pexor\.1' <<<"$ico_files"; then
    echo "pexor-ico holds the window's files"; exit 1
fi
if grep -q 'pexor-ico' <<<"$window_files"; then
    echo "pexor holds pexor-ico's files"; exit 1
fi
dpkg -x "$deb" "$scratch/root"
check_tree "$scratch/root" /usr "${@:3}"
dpkg -x "$ico_deb" "$scratch/ico-root"
"$scratch/ico-root/usr/bin/pexor-ico" --version >/dev/null || { echo "the packaged pexor-ico does not run"; exit 1; }

# lintian: no errors and no warnings (its informational tags are not held
# against the packages).
for package in "$deb" "$ico_deb"; do
    if ! lintian --fail-on error,warning "$package" >"$scratch/lintian" 2>&1; then
        cat "$scratch/lintian"
        echo "lintian finds fault with ${package##*/}"
        exit 1
    fi
done
# Every ELF file stripped, and a manual page for every command.
dpkg -x "$ico_deb" "$scratch/root"
while IFS= read -r -d '' f; do
    if file "$f" | grep -q ELF; then
        file "$f" | grep -q ", stripped" || { echo "not stripped: $f"; exit 1; }
    fi
done < <(find "$scratch/root" -type f -print0)
for command in "$scratch"/root/usr/bin/*; do
    page=$scratch/root/usr/share/man/man1/$(basename "$command").1.gz
    [[ -s "$page" ]] || { echo "no manual page for $(basename "$command")"; exit 1; }
done
# Installed-Size: the files' sizes in KiB, each rounded up, and 1 for each
# directory and link, much as dpkg-gencontrol counts, not a link at its
# target's size.
for package in "$deb" "$ico_deb"; do
    claimed=$(dpkg-deb -f "$package" Installed-Size)
    rm -rf "$scratch/files"
    dpkg -x "$package" "$scratch/files"  # $scratch/root now holds the page the program wrote
    counted=$(cd "$scratch/files" && find . -mindepth 1 \( -type f -printf '%s\n' \) -o -printf '1024\n' |
              awk '{ k += int(($1 + 1023) / 1024) } END { print k }')
    [[ "$claimed" == "$counted" ]] ||
        { echo "${package##*/}: Installed-Size $claimed, files $counted KiB"; exit 1; }
done

# Installed into a root of its own, started there (it writes its welcome page
# into its folder, as it does for root), then purged: nothing is left.
sysroot=$scratch/sysroot
mkdir -p "$sysroot/var/lib/dpkg/info" "$sysroot/var/lib/dpkg/updates"
touch "$sysroot/var/lib/dpkg/status"
dpkg_here=(dpkg --root="$sysroot" --force-script-chrootless --force-not-root --force-depends
           --log=/dev/null)
"${dpkg_here[@]}" -i "$deb" "$ico_deb" >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; exit 1; }
"$sysroot/usr/bin/pexor-ico" --version >/dev/null || { echo "the installed pexor-ico does not run"; exit 1; }
run_dir=$sysroot/usr/lib/pexor
rc=0
QT_QPA_PLATFORM=offscreen timeout 4 "$run_dir/pexor" >/dev/null 2>&1 || rc=$?
[[ $rc -eq 124 ]] || { echo "the installed program ended early with $rc"; exit 1; }
[[ -f "$run_dir/woxl.htm" ]] || { echo "the program wrote no welcome page"; exit 1; }
"${dpkg_here[@]}" --purge pexor pexor-ico >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; exit 1; }
[[ ! -e "$run_dir" ]] || { echo "left behind: $(ls -A "$run_dir")"; exit 1; }
left=$(cd "$sysroot" && find . -mindepth 1 -not -path './var/lib/dpkg*' -not -path './var' \
       -not -path './var/lib' -type f)
[[ -z "$left" ]] || { echo "left behind: $left"; exit 1; }
echo "install and package checked"
