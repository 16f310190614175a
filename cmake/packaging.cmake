# Installation of the manual pages and documents, and the packages CPack makes: a Debian
# package on Linux, a .zip on Windows. The programs themselves are installed by the top
# CMakeLists.txt (bin/netdelt, bin/netdelt-dump).
#
#   cmake --install <build> --prefix <dir>   bin/netdelt, bin/netdelt-dump,
#                                            share/man/man1/netdelt.1, netdelt-dump.1,
#                                            share/doc/netdelt/README.md, copyright
#   cpack -G DEB   (in a Linux build)          netdelt_1.0_<arch>.deb, with changelog.Debian.gz and
#                                              the lintian overrides too
#   cpack -G ZIP   (in a Windows build)        netdelt-1.0-win64.zip

include(GNUInstallDirs)
# A Release build's programs with Debian's hardening flags.
include(${CMAKE_CURRENT_LIST_DIR}/debian_build_flags.cmake)

set(NETDELT_MANUAL_PAGES netdelt netdelt-dump)
if(NOT WIN32)
  foreach(page IN LISTS NETDELT_MANUAL_PAGES)
    install(FILES ${PROJECT_SOURCE_DIR}/docs/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  # share/doc/netdelt, as Debian wants every package to have: the licence in its machine-readable
  # form, and the README.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${PROJECT_SOURCE_DIR}/README.md
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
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
used as it is.
.
netdelt-dump lists the records of the data file, one line per node, as
tab-separated or CSV text with the names shown in UTF-8.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY netdelt)
set(CPACK_STRIP_FILES ON)
# The directories a package makes are 0755 whatever the umask of the one who builds it.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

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
  # Windows has no man: where groff is at hand (a cross build on Linux) the manual pages go
  # along rendered as UTF-8 text.
  find_program(NETDELT_GROFF groff)
  if(NETDELT_GROFF)
    set(manual_texts)
    foreach(page IN LISTS NETDELT_MANUAL_PAGES)
      set(manual_text ${PROJECT_BINARY_DIR}/${page}-manual.txt)
      set(render_script ${PROJECT_BINARY_DIR}/${page}-render-manual.cmake)
      file(WRITE ${render_script} "
execute_process(COMMAND \"${NETDELT_GROFF}\" -man -Tutf8 -P-cbou \"${PROJECT_SOURCE_DIR}/docs/${page}.1\"
                OUTPUT_FILE \"${manual_text}\" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR \"groff could not render the manual page ${page}.1\")
endif()
")
      add_custom_command(OUTPUT ${manual_text}
                         COMMAND ${CMAKE_COMMAND} -P ${render_script}
                         DEPENDS ${PROJECT_SOURCE_DIR}/docs/${page}.1
                         COMMENT "Rendering the manual page ${page}.1 as text")
      list(APPEND manual_texts ${manual_text})
    endforeach()
    add_custom_target(netdelt_manual_text ALL DEPENDS ${manual_texts})
    install(FILES ${manual_texts} DESTINATION .)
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
  # Debian keeps manual pages gzip-compressed (gzip -9n, no name or time stamp inside), and
  # has a package's own change log in share/doc as changelog.Debian.gz: just before the package
  # is made, the staged pages are compressed and the change log is put beside the copyright
  # file, while `cmake --install` keeps the plain pages and has no Debian change log.
  # The staged programs are stripped as Debian strips a program (dh_strip): CPACK_STRIP_FILES
  # has taken their symbols and debug information, and the compilers' version strings
  # (.comment) and the .note section go too. The package's lintian overrides
  # (packaging/debian/lintian-overrides) go to share/lintian/overrides/netdelt.
  find_program(NETDELT_GZIP gzip REQUIRED)
  if(NOT CMAKE_STRIP)
    message(FATAL_ERROR "no strip program (binutils) for the Debian package's programs")
  endif()
  set(compress_script ${PROJECT_BINARY_DIR}/netdelt-stage-deb.cmake)
  file(WRITE ${compress_script} "
if(CPACK_GENERATOR STREQUAL \"DEB\")
  foreach(name netdelt netdelt-dump)
    file(GLOB_RECURSE program \"\${CPACK_TEMPORARY_INSTALL_DIRECTORY}/\${name}\")
    list(FILTER program INCLUDE REGEX \"/bin/\${name}$\")
    list(LENGTH program found)
    if(NOT found EQUAL 1)
      message(FATAL_ERROR \"no single bin/\${name} staged: \${program}\")
    endif()
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\${program}\" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"strip failed on \${program}\")
    endif()
  endforeach()
  set(pages)
  foreach(name ${NETDELT_MANUAL_PAGES})
    file(GLOB_RECURSE found \"\${CPACK_TEMPORARY_INSTALL_DIRECTORY}/\${name}.1\")
    list(APPEND pages \${found})
  endforeach()
  foreach(page IN LISTS pages)
    execute_process(COMMAND \"${NETDELT_GZIP}\" -9nf \"\${page}\" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"gzip failed on \${page}\")
    endif()
  endforeach()
  file(GLOB_RECURSE copyright \"\${CPACK_TEMPORARY_INSTALL_DIRECTORY}/copyright\")
  list(FILTER copyright INCLUDE REGEX \"/doc/netdelt/copyright$\")
  list(LENGTH copyright found)
  if(NOT found EQUAL 1)
    message(FATAL_ERROR \"no single share/doc/netdelt/copyright staged: \${copyright}\")
  endif()
  get_filename_component(docdir \"\${copyright}\" DIRECTORY)
  execute_process(COMMAND \"${NETDELT_GZIP}\" -9nc \"${PROJECT_SOURCE_DIR}/packaging/debian/changelog\"
                  OUTPUT_FILE \"\${docdir}/changelog.Debian.gz\" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR \"gzip failed on the change log\")
  endif()
  file(CHMOD \"\${docdir}/changelog.Debian.gz\" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  get_filename_component(share \"\${docdir}/../..\" ABSOLUTE)
  file(MAKE_DIRECTORY \"\${share}/lintian/overrides\")
  file(CHMOD \"\${share}/lintian\" \"\${share}/lintian/overrides\" PERMISSIONS
       OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(overrides \"\${share}/lintian/overrides/netdelt\")
  file(COPY_FILE \"${PROJECT_SOURCE_DIR}/packaging/debian/lintian-overrides\" \"\${overrides}\")
  file(CHMOD \"\${overrides}\" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
")
  set(CPACK_PRE_BUILD_SCRIPTS ${compress_script})
endif()

include(CPack)
