# Installing Arvella: the program, its assets, the menu entry, the AppStream metadata, the
# icons and the manual page, with GNUInstallDirs; the tools only with the "tools"
# component; a Debian package through CPack. Included at the end of CMakeLists.txt, after
# the targets exist.
include(GNUInstallDirs)
set(CMAKE_INSTALL_MESSAGE NEVER) # make install prints one summary line instead

set(ARVELLA_APP_ID "io.github.arvella.Arvella" CACHE STRING "AppStream component id")
set(ARVELLA_HOMEPAGE "https://github.com/arvella/arvella" CACHE STRING "Project home page")
set(ARVELLA_SCREENSHOT_URL "https://raw.githubusercontent.com/arvella/arvella/main/packaging/screenshots"
    CACHE STRING "Web folder that holds packaging/screenshots, for the AppStream metadata")
set(ARVELLA_ICON_SIZES 48 64 128 256)
set(ARVELLA_GENERATED ${CMAKE_BINARY_DIR}/generated)
set(ARVELLA_METAINFO ${ARVELLA_GENERATED}/${ARVELLA_APP_ID}.metainfo.xml)

if(NOT TARGET arvella)
  return()
endif()

# The version with the source revision, the asset list and the metadata: rewritten on every
# build, touched only when their text changes.
add_custom_target(arvella_build_info
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DASSET_DIR=${CMAKE_SOURCE_DIR}/assets
          -DVERSION=${PROJECT_VERSION} -DOUT_CPP=${ARVELLA_GENERATED}/BuildInfo.cpp
          -DMETAINFO_IN=${CMAKE_SOURCE_DIR}/packaging/arvella.metainfo.xml.in -DMETAINFO_OUT=${ARVELLA_METAINFO}
          -DAPP_ID=${ARVELLA_APP_ID} -DHOMEPAGE=${ARVELLA_HOMEPAGE} -DSCREENSHOT_URL=${ARVELLA_SCREENSHOT_URL}
          -P ${CMAKE_SOURCE_DIR}/cmake/BuildInfo.cmake
  BYPRODUCTS ${ARVELLA_GENERATED}/BuildInfo.cpp ${ARVELLA_METAINFO}
  COMMENT "Version and asset list" VERBATIM)
target_sources(arvella PRIVATE ${ARVELLA_GENERATED}/BuildInfo.cpp)
target_include_directories(arvella PRIVATE ${CMAKE_SOURCE_DIR}/app)
add_dependencies(arvella arvella_build_info)

# The manual page carries the project version and the date of the commit it comes from.
set(ARVELLA_MAN_DATE "")
find_program(ARVELLA_GIT git)
if(ARVELLA_GIT)
  execute_process(COMMAND ${ARVELLA_GIT} -C ${CMAKE_SOURCE_DIR} log -1 --format=%cs HEAD
                  OUTPUT_VARIABLE ARVELLA_MAN_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT ARVELLA_MAN_DATE)
  string(TIMESTAMP ARVELLA_MAN_DATE "%Y-%m-%d" UTC)
endif()
configure_file(${CMAKE_SOURCE_DIR}/packaging/arvella.6.in ${ARVELLA_GENERATED}/arvella.6 @ONLY)

# Icons: the scalable picture and PNGs rendered from it by the game's own rasteriser.
set(icon_pngs)
foreach(size IN LISTS ARVELLA_ICON_SIZES)
  set(png ${ARVELLA_GENERATED}/icons/${size}x${size}/arvella.png)
  add_custom_command(OUTPUT ${png}
    COMMAND arvella-png ${CMAKE_SOURCE_DIR}/packaging/arvella.svg ${size} ${png}
    DEPENDS arvella-png ${CMAKE_SOURCE_DIR}/packaging/arvella.svg
    COMMENT "Icon ${size} px" VERBATIM)
  list(APPEND icon_pngs ${png})
endforeach()
add_custom_target(arvella_icons ALL DEPENDS ${icon_pngs})

# Everything `cmake --install` copies (make install and make package build just this).
add_custom_target(arvella_installables)
add_dependencies(arvella_installables arvella arvella_icons arvella_build_info)

install(TARGETS arvella RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/arvella COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/arvella.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${ARVELLA_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/arvella.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)
set(icon_dirs ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS ARVELLA_ICON_SIZES)
  install(FILES ${ARVELLA_GENERATED}/icons/${size}x${size}/arvella.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
  list(APPEND icon_dirs ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${ARVELLA_GENERATED}/arvella.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)

# The simulator and the gallery: `cmake --install . --component tools` (make install TOOLS=1).
set(ARVELLA_TOOL_PROGRAMS)
foreach(tool arvella-sim arvella-gallery)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools EXCLUDE_FROM_ALL)
    list(APPEND ARVELLA_TOOL_PROGRAMS ${tool})
  endif()
endforeach()
add_custom_target(arvella_tool_installables)
if(ARVELLA_TOOL_PROGRAMS)
  add_dependencies(arvella_tool_installables ${ARVELLA_TOOL_PROGRAMS})
endif()

# Every folder the install puts files into (below the prefix); make install records which
# of them it had to create, so make uninstall can take those away again.
string(JOIN "\n" layout ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR}/arvella
       ${CMAKE_INSTALL_DATADIR}/applications ${CMAKE_INSTALL_DATADIR}/metainfo ${icon_dirs}
       ${CMAKE_INSTALL_MANDIR}/man6)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/install-layout.txt CONTENT "${layout}\n")

# The Debian package. Its Depends come from the libraries the program links (dpkg-shlibdeps),
# plus the fonts the game looks up through fontconfig at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME arvella)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Arvella")
set(CPACK_PACKAGE_CONTACT "Arvella developers <arvella@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arena snake game")
# (dpkg shows the summary as the first line, then this text.)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Steer a snake across a square arena full of food, shared with up to 29
computer snakes. Eating grows the snake, touching another snake's body ends
the run, and bottles give timed power-ups. Around the matches sit a skin
editor, power-up upgrades, a daily sign-in, a timed chest and a local
leaderboard.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ARVELLA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-wqy-microhei")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/cpack)
set(CPACK_COMPONENTS_ALL game)
include(CPack)

# The test that installs into a scratch folder and runs the installed program.
if(TARGET install_tests)
  find_program(ARVELLA_DESKTOP_FILE_VALIDATE desktop-file-validate)
  find_program(ARVELLA_APPSTREAMCLI appstreamcli)
  add_dependencies(install_tests arvella_installables)
  string(REPLACE ";" "," icon_sizes "${ARVELLA_ICON_SIZES}")
  target_compile_definitions(install_tests PRIVATE
    ARVELLA_BUILD_DIR="${CMAKE_BINARY_DIR}" ARVELLA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ARVELLA_CMAKE="${CMAKE_COMMAND}"
    ARVELLA_APP_ID="${ARVELLA_APP_ID}" ARVELLA_ICON_SIZES="${icon_sizes}"
    ARVELLA_DESKTOP_FILE_VALIDATE="${ARVELLA_DESKTOP_FILE_VALIDATE}"
    ARVELLA_APPSTREAMCLI="${ARVELLA_APPSTREAMCLI}")
endif()
