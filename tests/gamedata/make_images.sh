#!/bin/sh
# Builds the disc images the game-data tests identify, with xorriso, into OUT (emptied first).
# Each boot file's SHA-1, from sha1sum, goes beside its image as NAME.sha1.
set -eu
out=$1
rm -rf "$out"
mkdir -p "$out/src"
cd "$out"

# image NAME SYSTEM.CNF-TEXT [FILE...]: FILE is "NAME:BYTES" of pseudo-random content, or
# "NAME:BYTES:TEXT" of TEXT repeated: the two supported boot files are fixed bytes, so their
# digests can be configured into a build (scripts/build) for the launcher's end-to-end tests.
image() {
    name=$1 cnf=$2
    shift 2
    rm -rf src && mkdir -p src/DATA
    printf '%b' "$cnf" >src/SYSTEM.CNF
    echo "track data" >src/DATA/TRACK.DAT
    for entry in "$@"; do
        file=${entry%%:*} rest=${entry#*:}
        bytes=${rest%%:*} fill=${rest#*:}
        if [ "$fill" = "$rest" ]; then
            head -c "$bytes" /dev/urandom >"src/$file"
        else
            yes "$fill" | head -c "$bytes" >"src/$file"
        fi
        sha1sum "src/$file" | cut -c1-40 >"$name.sha1"
    done
    xorriso -as mkisofs -quiet -o "$name.iso" -V "$name" src >/dev/null 2>&1
}

image aro 'BOOT2 = cdrom0:\\SLUS_292.17;1\r\nVER = 1.00\r\nVMODE = NTSC\r\n' SLUS_292.17:1500000:'Sollara Ondrel boot file (test fixture)'
image tmo 'BOOT2 = cdrom0:\\slus_291.04;1\r\nVER = 1.01\r\nVMODE = NTSC\r\n' SLUS_291.04:900000:'Tesmire Ondrel boot file (test fixture)'
image sles 'BOOT2 = cdrom0:\\SLES_593.06;1\r\nVER = 1.00\r\nVMODE = PAL\r\n' SLES_593.06:300000
image other 'BOOT2 = cdrom0:\\SLUS_201.99;1\r\nVER = 1.00\r\n' SLUS_201.99:300000
image ps1 'BOOT = cdrom:\\SLUS_000.01;1\r\nTCB = 4\r\nEVENT = 10\r\n' SLUS_000.01:300000
image missing 'BOOT2 = cdrom0:\\SLUS_292.17;1\r\nVER = 1.00\r\n' README.TXT:1000

# Eight folders in the root, for a copy whose folders all point back at the root.
rm -rf src && mkdir -p src
for i in 1 2 3 4 5 6 7 8; do mkdir "src/DIR$i" && echo "$i" >"src/DIR$i/F.TXT"; done
xorriso -as mkisofs -quiet -o loop-base.iso -V loop src >/dev/null 2>&1

# A 4 GiB image whose tail is a hole: identification must not read it.
cp aro.iso sparse.iso
truncate -s 4G sparse.iso
rm -rf src
