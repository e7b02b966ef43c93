#!/bin/sh
# check-install.sh <source> <expected prefix files> <expected home files> <scratch folder>
# make install and make uninstall as a user runs them, into folders that already hold something:
# under a prefix and into a home folder's ~/.vst and ~/.lv2. The install writes exactly the
# expected files, a second one over the first adds nothing, and make uninstall leaves the folder
# as it was, what was there before included.
set -eu
source=$1 prefix_expected=$2 home_expected=$3 scratch=$4
rm -rf "$scratch"
mkdir -p "$scratch"
failed=0
fail() { echo "FAILED: $*"; failed=1; }
# The make that runs these tests is not this make's jobserver.
unset MAKEFLAGS MFLAGS MAKELEVEL
run_make() {
    make -C "$source" JOBS=2 "$@" > "$scratch/make.log" 2>&1 || { cat "$scratch/make.log"; fail "make $*"; }
}
state() { (cd "$1" && find . -mindepth 1 -printf '%P %y %m\n' | sort); }
files() { (cd "$1" && find . -type f -printf '%P\n' | sort); }

# check <name> <folder> <expected> <make settings>...
check() {
    name=$1 folder=$2 expected=$3
    shift 3
    state "$folder" > "$scratch/$name.before"
    files "$folder" > "$scratch/$name.files-before"
    run_make install "$@"
    run_make install "$@"
    files "$folder" | comm -13 "$scratch/$name.files-before" - > "$scratch/$name.installed"
    diff -u "$expected" "$scratch/$name.installed" || fail "$name: make install wrote other files (- expected)"
    run_make uninstall "$@"
    state "$folder" | diff -u "$scratch/$name.before" - || fail "$name: make uninstall left the folder changed"
}

prefix="$scratch/prefix"
mkdir -p "$prefix/bin" "$prefix/lib" "$prefix/share/man/man1"
echo "another program" > "$prefix/bin/other"
check prefix "$prefix" "$prefix_expected" PREFIX="$prefix"

home="$scratch/home"
mkdir -p "$home/.vst"
echo "another plug-in" > "$home/.vst/other.so"
check home "$home" "$home_expected" HOME="$home"

[ $failed = 0 ] && rm -rf "$scratch"
exit $failed
