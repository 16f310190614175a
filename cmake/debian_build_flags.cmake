# Debian's build flags for the two programs of a Release build on Linux: what dpkg-buildflags
# gives with every hardening feature on (DEB_BUILD_MAINT_OPTIONS=hardening=+all: fortified
# source functions, the stack protector, relocations read-only and bound at start, a
# position-independent executable), so that the .deb that `cpack -G DEB` makes of the README's
# Release build is hardened as a package that Debian built would be. The optimisation and debug
# flags among them (-O2 -g) are left to the build type: a Release build keeps its -O3 and has no
# debug information to strip.
#
# Other build types, the sanitizer and fuzz builds and cross builds (Windows) are left as they
# are; so is a machine without dpkg-buildflags (package dpkg-dev), which the configure says.
# Included from packaging.cmake, after the targets are defined.

if(WIN32 OR CMAKE_CROSSCOMPILING OR NETDELT_SANITIZE OR NETDELT_FUZZ)
  return()
endif()
option(NETDELT_DEBIAN_BUILD_FLAGS "Build the programs of a Release build with Debian's hardening flags" ON)
if(NOT NETDELT_DEBIAN_BUILD_FLAGS)
  return()
endif()
find_program(NETDELT_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT NETDELT_DPKG_BUILDFLAGS)
  message(STATUS "No dpkg-buildflags (dpkg-dev): a Release build is made without Debian's hardening flags")
  return()
endif()

# The flags of one kind (CPPFLAGS, CXXFLAGS, LDFLAGS) as a list. dpkg-buildflags maps the
# directory it runs in to "." in the file names the compiler writes into the objects: here the
# source tree, as for a Debian package, so that the programs do not carry the build's paths.
function(netdelt_debian_flags kind out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${NETDELT_DPKG_BUILDFLAGS} --get ${kind}
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed (${failed})")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-O|^-g")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

netdelt_debian_flags(CPPFLAGS netdelt_debian_cppflags)
netdelt_debian_flags(CXXFLAGS netdelt_debian_cxxflags)
netdelt_debian_flags(LDFLAGS netdelt_debian_ldflags)
set(netdelt_debian_compile ${netdelt_debian_cppflags} ${netdelt_debian_cxxflags})
string(JOIN " " shown ${netdelt_debian_compile} ${netdelt_debian_ldflags})
message(STATUS "Release programs built with Debian's flags: ${shown}")

# The library too: all of its code is linked into the programs.
foreach(target netdelt_core netdelt netdelt-dump)
  target_compile_options(${target} PRIVATE "$<$<CONFIG:Release>:${netdelt_debian_compile}>")
endforeach()
foreach(target netdelt netdelt-dump)
  target_link_options(${target} PRIVATE "$<$<CONFIG:Release>:${netdelt_debian_ldflags}>")
endforeach()
