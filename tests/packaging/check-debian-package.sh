#!/bin/sh
# check-debian-package.sh <deb> <expected files> <render_check> <built plug-ins> <version> <source> <build>
# with the effects' names in KARVO_EFFECTS
# The Debian package as dpkg would install it: exactly the expected files, with ordinary owners
# and permissions; no path of the build machine in any file and no RPATH or RUNPATH; a Depends
# line that names the package of every library the binaries link; and, unpacked, plug-ins that
# render what the built ones render (the LV2 bundles too), a renderer that finds them and the
# standalone programs.
set -eu
deb=$1 expected=$2 render_check=$3 built=$4 version=$5 source=$6 build=$7
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

dpkg-deb -c "$deb" > "$scratch/listing"
awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$scratch/listing" | sort > "$scratch/files"
diff -u "$expected" "$scratch/files" || fail "the package holds other files than expected (- expected, + packaged)"
awk '{ path = $6; sub(/^\.\//, "", path)
       want = ($1 ~ /^d/ || path ~ /^usr\/bin\//) ? "rwxr-xr-x" : "rw-r--r--"
       if (substr($1, 2) != want || $2 != "root/root") print $1, $2, path }' "$scratch/listing" > "$scratch/odd"
[ ! -s "$scratch/odd" ] || { cat "$scratch/odd"; fail "owners or permissions other than root/root, 644 and 755"; }

dpkg-deb -x "$deb" "$scratch/root"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
echo "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//' > "$scratch/depended"
for file in $(cd "$scratch/root" && find . -type f | sort); do
    path="$scratch/root/$file"
    case "$file" in
        *.gz) zcat "$path" > "$scratch/text" ;;
        *) cp "$path" "$scratch/text" ;;
    esac
    for tree in "$source" "$build"; do
        ! grep -q -a -F "$tree" "$scratch/text" || fail "$file holds the path $tree"
    done
    readelf -h "$path" > /dev/null 2>&1 || continue
    ! readelf -d "$path" | grep -E 'RPATH|RUNPATH' || fail "$file has a search path"
    for library in $(readelf -d "$path" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        owners=$(dpkg -S "*/$library" 2>/dev/null | sed 's/[:,].*//' | sort -u | tr '\n' ' ')
        named=0
        for owner in $owners; do
            grep -q -x -F "$owner" "$scratch/depended" && named=1
        done
        [ $named = 1 ] || fail "$file links $library (from ${owners:-no package}), which Depends does not name"
    done
done

# The packaged plug-ins, sample for sample the built ones; the packaged renderer finds them by
# name from where it is, with nothing in the home folder.
"$(dirname "$0")/render-like-built.sh" "$render_check" "$built" "$scratch/root/usr/lib/vst" || fail "packaged plug-ins"
"$(dirname "$0")/lv2-like-built.sh" "$build/lv2" "$scratch/root/usr/lib/lv2" || fail "packaged LV2 bundles"
[ "$("$scratch/root/usr/bin/karvo-render" --version)" = "karvo-render $version" ] || fail "karvo-render --version"
for name in $KARVO_EFFECTS; do
    [ "$("$scratch/root/usr/bin/karvo-$name" --version)" = "karvo-$name $version" ] || fail "karvo-$name --version"
done
mkdir "$scratch/home"
for name in $KARVO_EFFECTS; do
    HOME="$scratch/home" "$scratch/root/usr/bin/karvo-render" --list "$name" > "$scratch/list" ||
        fail "the packaged karvo-render cannot list $name"
    head -1 "$scratch/list"
    grep -q -F "($scratch/root/usr/lib/vst/$name.so)" "$scratch/list" || fail "karvo-render took another $name"
done
exit $failed
