#!/bin/sh
# Runs the rotation's exactness tests on an emulated processor, so that the
# ways it takes without AVX-512 or without AVX2 run too, and checks that the
# emulated processor lacked the expected ways. Skipped (77) without qemu.
#   sous_qemu.sh CPU "WAYS IT LACKS" TEST_PROGRAM
cpu=$1
manque=$2
programme=$3
if ! command -v qemu-x86_64 >/dev/null 2>&1; then
    echo "qemu-x86_64 is not installed (Debian package qemu-user): skipped"
    exit 77
fi
sortie=$(QT_QPA_PLATFORM=offscreen qemu-x86_64 -cpu "$cpu" "$programme" --gtest_filter='*tourner_image*' 2>&1)
rc=$?
printf '%s\n' "$sortie"
[ "$rc" -eq 0 ] || exit "$rc"
if ! printf '%s\n' "$sortie" | grep -qx "ways this processor lacks: $manque"; then
    echo "the emulated $cpu should have lacked: $manque"
    exit 1
fi
