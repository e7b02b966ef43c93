#!/bin/sh
# Installs the Debian packages of cmake/debian-packages.txt that are missing: directly as root,
# through sudo otherwise; where neither works it prints the install line and fails. Packages of
# another architecture (wine32:i386) have that architecture added to dpkg first.
set -eu
list="$(dirname "$0")/debian-packages.txt"
missing=""
for package in $(grep -v '^#' "$list"); do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    case "$status" in
        *"install ok installed"*) ;;
        *) missing="$missing $package" ;;
    esac
done
[ -z "$missing" ] && exit 0

architectures=""
for package in $missing; do
    case "$package" in
        *:*)
            architecture=${package#*:}
            dpkg --print-foreign-architectures | grep -qx "$architecture" ||
                architectures="$architectures $architecture" ;;
    esac
done

line="apt-get install -y$missing"
if [ "$(id -u)" -eq 0 ]; then
    run=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    run="sudo"
else
    echo "Missing Debian packages. Install them with:" >&2
    for architecture in $architectures; do
        echo "  sudo dpkg --add-architecture $architecture" >&2
    done
    echo "  sudo apt-get update && sudo $line" >&2
    exit 1
fi
echo "Installing:$missing"
for architecture in $architectures; do
    $run dpkg --add-architecture "$architecture"
done
$run env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$run env DEBIAN_FRONTEND=noninteractive $line -qq
