# quillo_delay_load(<target> <dll-base-names...>)
# Links <target> against delay-load import libraries for the named system DLLs, so they are loaded
# on first use, by full path from the system folder, rather than resolved by the loader at
# start-up (when the program's own folder is searched first). Only DLLs outside Windows' KnownDLLs
# need this. May be called more than once for a target.
function(quillo_delay_load target)
  foreach(name IN LISTS ARGN)
    # One folder per DLL, made once for every target: a target finds only the libraries it asked
    # for, each together with the linker script that keeps its load thunks.
    set(folder "${CMAKE_BINARY_DIR}/delayload/${name}")
    if(NOT TARGET quillo_delay_lib_${name})
      add_custom_command(OUTPUT "${folder}/lib${name}.a" "${folder}/${name}-keep.ld"
        COMMAND "${CMAKE_SOURCE_DIR}/scripts/make-delay-lib.sh" "${name}" "${folder}"
        DEPENDS "${CMAKE_SOURCE_DIR}/scripts/make-delay-lib.sh"
        COMMENT "Delay-load import library for ${name}.dll")
      add_custom_target(quillo_delay_lib_${name} DEPENDS "${folder}/lib${name}.a" "${folder}/${name}-keep.ld")
    endif()
    add_dependencies(${target} quillo_delay_lib_${name})
    # Handed to the linker as an implicit script: keeps every load thunk the library's slots
    # point at.
    target_link_options(${target} PRIVATE "${folder}/${name}-keep.ld")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${folder}/${name}-keep.ld")
    # Searched before the toolchain's folder, so "-l<name>" finds the delay-load library.
    target_link_directories(${target} BEFORE PRIVATE "${folder}")
  endforeach()
endfunction()
