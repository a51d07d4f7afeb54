# What an install puts where, relative to its prefix (/usr for the Debian
# package, the application folder for the installer file):
#   bin/sqlqrx, bin/zarvoconfig
#   share/sqlqrx/        what the programs read at run time (core/install_layout.h)
#   share/applications/  the menu entry; share/icons/hicolor/ its icon
#   share/doc/sqlqrx/    copyright and changelog, as Debian wants them
# The programs find share/sqlqrx/ from their own folder, never from a build
# path, so the tree runs from wherever it is copied. Component "program" is
# what the installer file carries; "config" is the configurator and what
# only the package needs. The project's libraries are static: nothing goes
# to lib/.

option(SQLQRX_PACKAGE_MARKER
    "Install share/sqlqrx/packaged, which tells zarvoconfig that the Debian package owns the program files" OFF)

set(_installer_resources ${PROJECT_SOURCE_DIR}/resources/installer)
set(_program_share_files
    ${_installer_resources}/licence.html
    ${_installer_resources}/release-notes.html
    ${_installer_resources}/sqlqrx.svg
    ${_installer_resources}/update-reports)

install(TARGETS sqlqrx RUNTIME DESTINATION bin COMPONENT program)
install(FILES ${_program_share_files} DESTINATION share/sqlqrx COMPONENT program)
install(FILES ${_installer_resources}/sqlqrx.desktop DESTINATION share/applications COMPONENT program)
install(FILES ${_installer_resources}/sqlqrx.svg DESTINATION share/icons/hicolor/scalable/apps COMPONENT program)

install(TARGETS zarvoconfig RUNTIME DESTINATION bin COMPONENT config)

# Debian's policy: the copyright file, and the changelog compressed with
# gzip -9n (no name or time stamp in the header, so the same text gives the
# same bytes).
set(_package_doc ${CMAKE_BINARY_DIR}/package-doc)
configure_file(${PROJECT_SOURCE_DIR}/resources/package/changelog.in ${_package_doc}/changelog @ONLY)
execute_process(COMMAND gzip -9n -f ${_package_doc}/changelog COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_SOURCE_DIR}/resources/package/copyright ${_package_doc}/changelog.gz
    DESTINATION share/doc/sqlqrx COMPONENT config)

if(SQLQRX_PACKAGE_MARKER)
    file(WRITE ${_package_doc}/packaged "The program files belong to the Debian package sqlqrx.\n")
    install(FILES ${_package_doc}/packaged DESTINATION share/sqlqrx COMPONENT config)
endif()

# The self-extracting installer file: zarvoconfig, stripped, followed by
# the payload of the "program" component installed (stripped) into a stage
# folder (src/installer/installer_file.h).
set(SQLQRX_INSTALLER_FILE ${CMAKE_BINARY_DIR}/sqlqrx-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}.run)
set(_installer_stage ${CMAKE_BINARY_DIR}/installer-stage)
set(_installer_head ${CMAKE_BINARY_DIR}/installer-head)
add_custom_command(OUTPUT ${SQLQRX_INSTALLER_FILE}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_installer_stage}
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --component program --prefix ${_installer_stage} --strip
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zarvoconfig> ${_installer_head}
    COMMAND ${CMAKE_STRIP} ${_installer_head}
    COMMAND sqlqrx-pack ${_installer_stage} ${_installer_head} ${SQLQRX_INSTALLER_FILE}
    DEPENDS sqlqrx zarvoconfig sqlqrx-pack ${_program_share_files} ${_installer_resources}/sqlqrx.desktop
    COMMENT "Writing the installer file ${SQLQRX_INSTALLER_FILE}"
    VERBATIM)
add_custom_target(installer DEPENDS ${SQLQRX_INSTALLER_FILE})
