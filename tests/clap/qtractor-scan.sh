#!/bin/sh
# qtractor-scan.sh <scanner> <file> <name> [<file> <name> ...]
# A CLAP host of another project on each file: the plug-in scanner of Debian's Qtractor, which
# loads the file through clap_entry, creates and initialises the plug-in and reads its ports,
# parameters and extensions, as Qtractor does before it lists a plug-in. Each file must be listed
# with its name, one stereo input and output, no MIDI, parameters in and none out, a GUI and
# state. Skipped
# (77) without the scanner.
set -eu
scanner=$1
shift
if [ ! -x "$scanner" ]; then
    echo "no Qtractor plug-in scanner at $scanner"
    exit 77
fi
status=0
while [ $# -ge 2 ]; do
    file=$1 name=$2
    shift 2
    listed=$(printf 'CLAP:%s\n' "$file" | QT_QPA_PLATFORM=offscreen timeout 60 "$scanner" 2>&1 || true)
    echo "$listed"
    case "$listed" in
        "CLAP|$name|2:2|0:0|"[1-9]*":0|GUI,EXT,RT|$file|0|"*) ;;
        *) echo "FAILED: $file is not listed as $name with 2:2 audio, 0:0 MIDI, n:0 parameters, GUI,EXT,RT"; status=1 ;;
    esac
done
exit $status
