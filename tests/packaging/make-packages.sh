#!/bin/sh
# make-packages.sh <CPackConfig.cmake> <folder> <windows x64 build> <windows x86 build>
# Makes the packages as `make package` does, into <folder>/packages; the Windows archive only
# when both Windows builds are there.
set -eu
config=$1 folder=$2 x64=$3 x86=$4
generators="DEB;TGZ"
if [ -f "$x64/cmake_install.cmake" ] && [ -f "$x86/cmake_install.cmake" ]; then
    generators="$generators;ZIP"
else
    echo "no Windows builds in $x64 and $x86: no Windows archive"
fi
rm -rf "$folder"
mkdir -p "$folder"
cd "$folder"
cpack --config "$config" -B "$folder" -G "$generators"
