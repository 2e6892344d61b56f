# The product's version, given to the build once (make PRODUCT_VERSION=a.b.c.d) and carried into
# every place that shows or records it: the version resource and manifest, and the code's one
# constant (uninstall entry, application information, version file, report).
#
# quillo_product_version(<version> <commas-var>) fails the configuration unless <version> is four
# dot-separated numbers, each below 65536 (a version resource holds each part in 16 bits), and sets
# <commas-var> to the form the version resource's numeric fields take ("1, 6, 2, 2111").
function(quillo_product_version version commas_var)
  if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "PRODUCT_VERSION \"${version}\" is not four dot-separated numbers, as in 1.6.2.2111")
  endif()
  set(parts "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" "${CMAKE_MATCH_3}" "${CMAKE_MATCH_4}")
  foreach(part IN LISTS parts)
    # Longer than five digits is too large before any comparison, which CMake does in 64 bits.
    string(LENGTH "${part}" digits)
    if(digits GREATER 5 OR part GREATER 65535)
      message(FATAL_ERROR "PRODUCT_VERSION \"${version}\": ${part} is above 65535, the largest a version resource holds")
    endif()
  endforeach()
  list(JOIN parts ", " commas)
  set(${commas_var} "${commas}" PARENT_SCOPE)
endfunction()

# Checks one version from the command line: cmake -DPRODUCT_VERSION=<v> -P ProductVersion.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  quillo_product_version("${PRODUCT_VERSION}" commas)
  message(STATUS "${commas}")
endif()
