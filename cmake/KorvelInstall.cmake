# Installation: the program folder under <prefix>/lib/korvelhtml (the executable, both libraries
# and the shipped data, read-only once installed), a link to the executable in <prefix>/bin, and
# the desktop entry, icons and AppStream data at their standard places. `cpack -G DEB` packages
# the same tree.
include(GNUInstallDirs)

set(KORVEL_APP_ID kr.co.korvelsoft.korvelhtml)
set(KORVEL_PROGRAM_DIR lib/korvelhtml)

foreach(target korvelhtml tintbox5 billbrd32 korvelweb)
  if(TARGET ${target})
    install(TARGETS ${target}
            RUNTIME DESTINATION ${KORVEL_PROGRAM_DIR}
            LIBRARY DESTINATION ${KORVEL_PROGRAM_DIR} NAMELINK_SKIP)
  endif()
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${KORVEL_PROGRAM_DIR})

# bin/korvelhtml is a relative link, so the installed tree can be moved as a whole; the program
# finds its folder through the resolved executable.
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK ../${KORVEL_PROGRAM_DIR}/korvelhtml
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/korvelhtml\" SYMBOLIC)
")

set(KORVEL_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
install(FILES ${KORVEL_PACKAGING}/${KORVEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KORVEL_PACKAGING}/${KORVEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KORVEL_PACKAGING}/icons/korvelhtml.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${KORVEL_PACKAGING}/icons/korvelhtml-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME korvelhtml.png)
endforeach()

# The manual pages (English and Korean) and the package's changelog and copyright, compressed
# the way Debian ships them: gzip -9 without a name or time, so the package is reproducible.
set(KORVEL_MAN_DIR ${CMAKE_BINARY_DIR}/packaging/man)
set(korvel_docs)
foreach(page korvelhtml korvelhtml.ko)
  configure_file(${KORVEL_PACKAGING}/man/${page}.1 ${KORVEL_MAN_DIR}/${page}.1 @ONLY)
  list(APPEND korvel_docs ${KORVEL_MAN_DIR}/${page}.1.gz)
  add_custom_command(OUTPUT ${KORVEL_MAN_DIR}/${page}.1.gz
                     COMMAND gzip -9nc ${page}.1 > ${page}.1.gz
                     DEPENDS ${KORVEL_MAN_DIR}/${page}.1
                     WORKING_DIRECTORY ${KORVEL_MAN_DIR} VERBATIM)
endforeach()
list(APPEND korvel_docs ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   COMMAND gzip -9nc ${KORVEL_PACKAGING}/changelog > changelog.gz
                   DEPENDS ${KORVEL_PACKAGING}/changelog
                   WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/packaging VERBATIM)
add_custom_target(korvel_docs ALL DEPENDS ${korvel_docs})
install(FILES ${KORVEL_MAN_DIR}/korvelhtml.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${KORVEL_MAN_DIR}/korvelhtml.ko.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ko/man1
        RENAME korvelhtml.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${KORVEL_PACKAGING}/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/korvelhtml)

# Debian package: dependencies computed from the installed binaries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvelhtml)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Korvel Soft")
set(CPACK_PACKAGE_CONTACT "Korvel Soft <help@korvelsoft.co.kr>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTML authoring tool with a Korean user interface")
set(CPACK_PACKAGE_DESCRIPTION
    "KorvelHTML is a desktop HTML editor with a Korean user interface. Pages are
written in a colour-coded source window; elements are inserted through menus,
toolbars, a tag palette, tag completion and small dialogs that write the
markup. A visual designer edits the same page as rendered HTML, a browser
window previews it, pages can be read from a web address, and new pages start
from templates or a wizard.
.
Pages in code page 949 (EUC-KR), UTF-8 and UTF-16 are read and written back
as they were, line breaks included. The package also holds the TintBox5
colour-picker library and the Billbrd32 banner library the editor uses.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's plugins are loaded at run time, unseen by the library scan. (libcurl, which the page
# import opens at its first fetch, comes in through the banner library, which links it.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.korvelsoft.co.kr/")
# Korean fonts for the Korean windows, Qt's own dialogs in Korean, and Wayland sessions.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-nanum | fonts-noto-cjk, fonts-nanum-coding, qt6-translations-l10n, qt6-wayland")
# Hangul is typed through an input method: ibus (its Qt module is part of Qt) or fcitx5 with
# its Qt 6 module.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ibus-hangul | fcitx5-hangul, fcitx5-frontend-qt6")
# The program folder holds private libraries that dpkg-shlibdeps must look into as well.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${KORVEL_BIN_DIR})
set(CPACK_POST_BUILD_SCRIPTS ${KORVEL_PACKAGING}/drop-ldconfig.cmake)
include(CPack)

# The desktop entry and the AppStream data must pass the tools distributions check them with.
find_program(KORVEL_DESKTOP_VALIDATE desktop-file-validate)
find_program(KORVEL_APPSTREAMCLI appstreamcli)
if(KORVEL_DESKTOP_VALIDATE)
  add_test(NAME packaging.desktop_entry
           COMMAND ${KORVEL_DESKTOP_VALIDATE} ${KORVEL_PACKAGING}/${KORVEL_APP_ID}.desktop)
  set_tests_properties(packaging.desktop_entry PROPERTIES LABELS packaging
                       FAIL_REGULAR_EXPRESSION "error:|warning:")
endif()
if(KORVEL_APPSTREAMCLI)
  add_test(NAME packaging.metainfo
           COMMAND ${KORVEL_APPSTREAMCLI} validate --no-net --pedantic
                   ${KORVEL_PACKAGING}/${KORVEL_APP_ID}.metainfo.xml)
  set_tests_properties(packaging.metainfo PROPERTIES LABELS packaging)
endif()

# The installed program itself: installed into a temporary prefix and run with a read-only
# program folder.
add_subdirectory(${CMAKE_SOURCE_DIR}/tests/packaging ${CMAKE_BINARY_DIR}/tests/packaging)

# The manual pages must format without a warning from groff.
find_program(KORVEL_MAN man)
if(KORVEL_MAN)
  foreach(page korvelhtml korvelhtml.ko)
    add_test(NAME packaging.man/${page}.1
             COMMAND ${KORVEL_MAN} --warnings -E UTF-8 -l ${KORVEL_MAN_DIR}/${page}.1)
    set_tests_properties(packaging.man/${page}.1 PROPERTIES LABELS packaging
                         ENVIRONMENT "LANG=C.UTF-8;MANWIDTH=80;MAN_DISABLE_SECCOMP=1"
                         FAIL_REGULAR_EXPRESSION "warning|error|cannot|can't")
  endforeach()
endif()
