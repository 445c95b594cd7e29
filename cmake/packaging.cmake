# Install rules and the Debian package. The program, its help and its sample folder live together
# in one folder, because the program finds its help and sample beside its executable; the desktop
# files go under the usual prefix.

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "Install prefix of the launcher and the desktop files" FORCE)
endif()
include(GNUInstallDirs)

set(PARL_PROGRAM_DIR /opt/kalmo/parl)
set(PARL_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/data/desktop)
set(PARL_APPSTREAM_ID org.parl_project.parl)

install(TARGETS parl RUNTIME DESTINATION ${PARL_PROGRAM_DIR})
install(TARGETS parl_sound_module LIBRARY DESTINATION ${PARL_PROGRAM_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/parl.html DESTINATION ${PARL_PROGRAM_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/sample DESTINATION ${PARL_PROGRAM_DIR})

cmake_path(GET PARL_WORDLISTS_FILE PARENT_PATH parl_wordlists_dir)
cmake_path(GET PARL_WORDLISTS_FILE FILENAME parl_wordlists_name)
install(FILES ${PROJECT_SOURCE_DIR}/data/wordlists.txt
    DESTINATION ${parl_wordlists_dir} RENAME ${parl_wordlists_name})

# A symbolic link rather than a wrapper script: the program resolves its own folder through the
# link, and dpkg owns a link as cleanly as a file.
set(parl_launcher ${CMAKE_BINARY_DIR}/packaging/parl)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ${PARL_PROGRAM_DIR}/parl ${parl_launcher} SYMBOLIC)
install(FILES ${parl_launcher} DESTINATION ${CMAKE_INSTALL_BINDIR})
# The study tool finds nothing beside itself, so it lives where commands do.
install(TARGETS parl-study RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/tools/parl-study/parl-study.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PARL_DESKTOP_DIR}/parl.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PARL_DESKTOP_DIR}/${PARL_APPSTREAM_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PARL_DESKTOP_DIR}/parl.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN ITEMS 16 32 48 64 128 256)
    install(FILES ${PARL_DESKTOP_DIR}/parl-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME parl.png)
endforeach()

# What Debian expects of every package: the machine-readable copyright file, the changelog and
# the manual page, compressed the way its own tools do (best compression, no timestamp), and the
# package's notes to lintian. The version has a Debian revision: the package is made apart from
# the program, so its changelog is changelog.Debian.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(parl_packaging_dir ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog.in ${parl_packaging_dir}/changelog.Debian
    @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/debian/parl.1 ${parl_packaging_dir}/parl.1 COPYONLY)
foreach(page IN ITEMS changelog.Debian parl.1)
    add_custom_command(OUTPUT ${parl_packaging_dir}/${page}.gz
        COMMAND sh -c "gzip -9 -n -c ${page} > ${page}.gz"
        WORKING_DIRECTORY ${parl_packaging_dir}
        DEPENDS ${parl_packaging_dir}/${page}
        VERBATIM)
endforeach()
add_custom_target(parl_package_docs ALL
    DEPENDS ${parl_packaging_dir}/changelog.Debian.gz ${parl_packaging_dir}/parl.1.gz)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright ${parl_packaging_dir}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/parl)
install(FILES ${parl_packaging_dir}/parl.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/parl.lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME parl)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME parl)
set(CPACK_PACKAGE_VENDOR "The PARL project")
set(CPACK_PACKAGE_CONTACT "The PARL project <parl@invalid.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "PARL measures how intelligible a child's speech is: a rater listens to the\n"
    "child's 50 recorded test words, picks the word heard from a short list of\n"
    "similar-sounding words, and PARL turns the correct picks into an\n"
    "intelligibility percentage.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
# The DESTDIR mechanism keeps the absolute program folder inside the package root.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries come from dpkg-shlibdeps; what the program loads or uses without linking
# (Qt's platform plugins, the fonts it asks for) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation, fonts-dejavu-core")

include(CPack)
