# quillo_delay_load(<target> <dll-base-names...>)
# Links <target> against delay-load import libraries for the named system DLLs, so they are loaded
# on first use, by full path from the system folder, rather than resolved by the loader at
# start-up (when the program's own folder is searched first). Only DLLs outside Windows' KnownDLLs
# need this. May be called more than once for a target.
function(quillo_delay_load target)
  set(folder "${CMAKE_BINARY_DIR}/delayload/${target}")
  foreach(name IN LISTS ARGN)
    add_custom_command(OUTPUT "${folder}/lib${name}.a" "${folder}/${name}-keep.ld"
      COMMAND "${CMAKE_SOURCE_DIR}/scripts/make-delay-lib.sh" "${name}" "${folder}"
      DEPENDS "${CMAKE_SOURCE_DIR}/scripts/make-delay-lib.sh"
      COMMENT "Delay-load import library for ${name}.dll")
    add_custom_target(${target}_delay_load_${name} DEPENDS "${folder}/lib${name}.a")
    add_dependencies(${target} ${target}_delay_load_${name})
    # Handed to the linker as an implicit script: keeps every load thunk the library's slots
    # point at.
    target_link_options(${target} PRIVATE "${folder}/${name}-keep.ld")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${folder}/${name}-keep.ld")
  endforeach()
  # Searched before the toolchain's folder, so "-l<name>" finds the delay-load library.
  target_link_directories(${target} BEFORE PRIVATE "${folder}")
endfunction()
