# Installation of the manual page and the packages CPack makes: a Debian package on Linux, a
# .zip on Windows. The program itself is installed by the top CMakeLists.txt (bin/netdelt).
#
#   cmake --install <build> --prefix <dir>   bin/netdelt, share/man/man1/netdelt.1
#   cpack -G DEB   (in a Linux build)          netdelt_1.0_<arch>.deb
#   cpack -G ZIP   (in a Windows build)        netdelt-1.0-win64.zip

include(GNUInstallDirs)

if(NOT WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/netdelt.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_PACKAGE_NAME netdelt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "NETDELT project")
set(CPACK_PACKAGE_CONTACT "NETDELT project <netdelt@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "report what changed in one FidoNet net between nodelist editions")
set(CPACK_PACKAGE_DESCRIPTION
    "NETDELT follows one net of the FidoNet nodelist, or of a MAKENL.CTL
control file, from one edition to the next. It keeps a small data file
of the net's nodes and writes a plain-text report of the new nodes, the
nodes marked down or back up, the changed sysop names and towns, and
the nodes that left the list. Its files have the same form on DOS,
Windows and Linux, so a directory brought over from a DOS machine is
used as it is.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY netdelt)
set(CPACK_STRIP_FILES ON)

# Source packages (cpack --config CPackSourceConfig.cmake) leave out build trees and the
# repository itself.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/" "\\\\.swp$")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  if(EXISTS ${PROJECT_SOURCE_DIR}/README.md)
    install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
  endif()
  # Windows has no man: where groff is at hand (a cross build on Linux) the manual page goes
  # along rendered as UTF-8 text.
  find_program(NETDELT_GROFF groff)
  if(NETDELT_GROFF)
    set(manual_text ${PROJECT_BINARY_DIR}/netdelt-manual.txt)
    set(render_script ${PROJECT_BINARY_DIR}/netdelt-render-manual.cmake)
    file(WRITE ${render_script} "
execute_process(COMMAND \"${NETDELT_GROFF}\" -man -Tutf8 -P-cbou \"${PROJECT_SOURCE_DIR}/docs/netdelt.1\"
                OUTPUT_FILE \"${manual_text}\" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR \"groff could not render the manual page\")
endif()
")
    add_custom_command(OUTPUT ${manual_text}
                       COMMAND ${CMAKE_COMMAND} -P ${render_script}
                       DEPENDS ${PROJECT_SOURCE_DIR}/docs/netdelt.1
                       COMMENT "Rendering the manual page as text")
    add_custom_target(netdelt_manual_text ALL DEPENDS ${manual_text})
    install(FILES ${manual_text} DESTINATION .)
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
  # Depends from the binary's own needs where dpkg-shlibdeps (dpkg-dev) is at hand, else the
  # three libraries a g++ build links against.
  find_program(NETDELT_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NETDELT_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
  endif()
  # Debian keeps manual pages gzip-compressed (gzip -9n, no name or time stamp inside): the
  # staged copy is compressed just before the package is made, while `cmake --install` keeps
  # the plain page.
  find_program(NETDELT_GZIP gzip)
  if(NETDELT_GZIP)
    set(compress_script ${PROJECT_BINARY_DIR}/netdelt-compress-manual.cmake)
    file(WRITE ${compress_script} "
if(CPACK_GENERATOR STREQUAL \"DEB\")
  file(GLOB_RECURSE pages \"\${CPACK_TEMPORARY_INSTALL_DIRECTORY}/netdelt.1\")
  foreach(page IN LISTS pages)
    execute_process(COMMAND \"${NETDELT_GZIP}\" -9nf \"\${page}\" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"gzip failed on \${page}\")
    endif()
  endforeach()
endif()
")
    set(CPACK_PRE_BUILD_SCRIPTS ${compress_script})
  endif()
endif()

include(CPack)
