#!/bin/bash
# How fast a download server makes channel copies: the benchmark's setup.exe (reference payload)
# is signed once with a throwaway certificate, read once, and then stamped in its signature over
# and over on one core, each copy made whole in memory (what signature_stamp.SignedImage.stamped
# returns); the goal is at least 20 copies a second. The rate of the download server's pieces
# (stamped_parts: the new headers and table around the unchanged bytes, nothing copied) is shown
# beside it. Processor time of this one process is counted, so others' load on the machine
# matters little. The signed file is kept in the build tree
# and made again only when setup.exe changes.
# usage: stamp-rate.sh <build-dir>
set -euo pipefail
build=$(realpath "$1")
root=$(dirname "$(dirname "$(realpath "$0")")")
# shellcheck source=/dev/null
source "$build/bench/config.sh"
signed=$build/bench/setup_bench_signed.exe

if [ ! -f "$signed" ] || [ "$signed" -ot "$bench_setup" ]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$scratch/key.pem" -out "$scratch/cert.pem" -days 2 \
    -subj "/CN=Quillo Software" -addext extendedKeyUsage=codeSigning 2>/dev/null
  osslsigncode sign -certs "$scratch/cert.pem" -key "$scratch/key.pem" -h sha256 \
    -in "$bench_setup" -out "$signed.tmp" >/dev/null
  mv "$signed.tmp" "$signed"
fi

python3 - "$root/scripts" "$signed" <<'PY'
import sys, time
sys.path.insert(0, sys.argv[1])
import signature_stamp
with open(sys.argv[2], "rb") as f:
    data = f.read()
started = time.process_time()
image = signature_stamp.SignedImage(data)
prepared = time.process_time() - started


def rate(make_copy):
    copies, started = 0, time.process_time()
    while copies < 20 or time.process_time() - started < 2:
        make_copy(f"ch{copies:06d}")
        copies += 1
    return copies / (time.process_time() - started)


whole, pieces = rate(image.stamped), rate(image.stamped_parts)
verdict = "met" if whole >= 20 else "MISSED"
print(f"stamp in the signature: {whole:.0f} copies/s on one core of a {len(data):,}-byte setup.exe"
      f" (target >= 20: {verdict}); {pieces:.0f}/s as the download server's pieces, without the copy;"
      f" reading the signed file once {prepared:.2f} s")
PY
