find_package(Python3 REQUIRED COMPONENTS Interpreter)

# quillo_payload_digest(<archive> <digest-file>): a build rule writing the archive's SHA-256 to
# <digest-file>, embedded beside the payload so the program can tell its own payload bytes.
function(quillo_payload_digest archive digest)
  add_custom_command(OUTPUT "${digest}"
    COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/scripts/payload-digest.py" "${archive}" "${digest}"
    DEPENDS "${archive}" "${CMAKE_SOURCE_DIR}/scripts/payload-digest.py"
    COMMENT "Digest of ${archive}")
endfunction()
