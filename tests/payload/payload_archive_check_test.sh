#!/bin/bash
# The build's payload archive check over the fixture archives: every method and filter is
# accepted; each archive the installer cannot unpack is refused with a message naming why; a
# large payload is accepted with a warning, a small one without.
# usage: payload_archive_check_test.sh <check-payload-archive.py> <fixture-folder>
set -uo pipefail
check=$1
fixtures=$2
failures=0

for archive in "$fixtures"/method_*.7z "$fixtures"/good.7z "$fixtures"/dictionary_1536m.7z "$fixtures"/large_payload.7z; do
  if ! output=$("$check" "$archive" 2>&1); then
    echo "FAIL: $(basename "$archive") was refused: $output"
    failures=$((failures + 1))
  elif [ "$(basename "$archive")" = large_payload.7z ]; then
    grep -qF "warning: the payload archive $archive is 1,101 MB, above 1,024 MB" <<<"$output" ||
      { echo "FAIL: large_payload.7z: no warning about its size: $output"; failures=$((failures + 1)); }
  elif [ -n "$output" ]; then
    echo "FAIL: $(basename "$archive") was accepted with a message: $output"
    failures=$((failures + 1))
  fi
done

# archive | words the refusal must contain
while IFS='|' read -r name expected; do
  output=$("$check" "$fixtures/$name" 2>&1)
  status=$?
  if [ "$status" -ne 1 ]; then
    echo "FAIL: $name: exit status $status, expected 1 (refused); output: $output"
    failures=$((failures + 1))
  elif ! grep -qF -- "$expected" <<<"$output"; then
    echo "FAIL: $name: the message lacks \"$expected\": $output"
    failures=$((failures + 1))
  fi
done <<'CASES'
refused_encrypted.7z|its data are encrypted (7zAES
refused_encrypted_headers.7z|its headers are encrypted
refused_unknown_method.7z|the method 7F7F7F is not supported
refused_damaged_headers.7z|it is not a readable 7z archive
refused_huge_dictionary.7z|may need up to 3,138 MB of the installer's address space (1 MB archive mapped with the program, 64 MB for the program, 3,073 MB for the decoder of LZMA2:3072m), more than the 3,072 MB
flipped.7z|it is damaged (CRC Failed : data/blob.bin)
not7z.7z|it is not a readable 7z archive
missing.7z|there is no such file
CASES

[ "$failures" -eq 0 ] && echo "payload archive check: all cases passed"
exit $((failures > 0))
