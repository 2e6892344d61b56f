include("${CMAKE_CURRENT_LIST_DIR}/DelayLoad.cmake")

# quillo_shipped_header(<target>): the header flags of a program we ship (the linker already
# marks every image for address randomisation and data execution prevention).
#  - large-address-aware: 64-bit Windows gives the 32-bit program 4 GB of address space instead
#    of 2 GB, room for a large payload mapped with the image beside the decoder's memory;
#  - terminal-server aware: no compatibility shims for programs that predate Remote Desktop;
#  - no structured exception handlers: none is in the image (C++ exceptions unwind with DWARF
#    tables, crashes reach the process-wide filter), so the system never calls a handler from it.
function(quillo_shipped_header target)
  target_link_options(${target} PRIVATE -Wl,--large-address-aware -Wl,--tsaware -Wl,--no-seh)
endfunction()

# quillo_link_as_setup(<target> [LOOPBACK_STATISTICS]): links a program exactly as the shipped
# setup.exe is linked; with LOOPBACK_STATISTICS its statistics address is the test build's
# loopback one instead of STATS_URL.
function(quillo_link_as_setup target)
  cmake_parse_arguments(ARG "LOOPBACK_STATISTICS" "" "" ${ARGN})
  if(ARG_LOOPBACK_STATISTICS)
    target_link_libraries(${target} PRIVATE quillo_shell quillo_statistics_url_loopback)
  else()
    target_link_libraries(${target} PRIVATE quillo_core)
  endif()
  # Shipped stripped: the symbols only add download size. Sections aligned to whole pages in the
  # file too, so the image can be mapped as it is: otherwise Wine reads all of it, payload
  # included, into memory at start.
  # Sections nothing reaches are dropped (the code is compiled with a section per function).
  target_link_options(${target} PRIVATE -municode -s -Wl,--file-alignment,4096 -Wl,--gc-sections)
  quillo_shipped_header(${target})
  # None of these DLLs is on Windows' KnownDLLs list, so a static import would be looked for in
  # the program's own folder first, which is often a downloads folder others can write to.
  # bcrypt.dll is also missing on Windows XP, where a static import would stop the program from
  # starting. comctl32.dll is loaded only when the wizard first shows a tooltip, oleacc.dll when a
  # screen reader first asks for the window's controls, rstrtmgr.dll when a file that cannot be
  # replaced needs the name of the program holding it.
  quillo_delay_load(${target} bcrypt crypt32 comctl32 oleacc rstrtmgr)
endfunction()
