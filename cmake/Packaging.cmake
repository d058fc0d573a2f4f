# Installing and the Debian package (scripts/package). An installed program finds its read-only
# files in <prefix>/share/hrm/, laid out as beside a built program (ProgramFolder), and keeps
# its data in the user's data folder.
include(GNUInstallDirs)

set(HRM_PACKAGE hrm)
set(HRM_APP_ID com.example.hrm)
set(HRM_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/${HRM_PACKAGE})
set(HRM_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${HRM_PACKAGE})
set(HRM_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The user guide lies beside a built program too, so "帮助" opens it from a build.
add_custom_target(hrm_guide ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/docs/guide
            ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/guide
    COMMENT "Laying out the user guide")

# Manual pages and the changelog are installed compressed, without a time stamp (gzip -n).
set(_gz ${CMAKE_BINARY_DIR}/packaging)
set(_gzipped)
foreach(_file man/hrm.1 man/hrmctl.1 changelog)
    get_filename_component(_name ${_file} NAME)
    add_custom_command(OUTPUT ${_gz}/${_name}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_gz}
        COMMAND gzip -9n -c ${HRM_PACKAGING}/${_file} > ${_gz}/${_name}.gz
        DEPENDS ${HRM_PACKAGING}/${_file} VERBATIM)
    list(APPEND _gzipped ${_gz}/${_name}.gz)
endforeach()
add_custom_target(hrm_packaging_files ALL DEPENDS ${_gzipped})

if(HRM_BUILD_GUI)
    install(TARGETS hrm RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${HRM_PACKAGING}/${HRM_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${HRM_PACKAGING}/${HRM_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    foreach(_size 16 22 24 32 48 64 128 256)
        install(FILES ${HRM_PACKAGING}/icons/hrm-${_size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
                RENAME hrm.png)
    endforeach()
    install(FILES ${HRM_PACKAGING}/icons/hrm.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${_gz}/hrm.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(TARGETS hrmctl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_gz}/hrmctl.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/splash.jpg DESTINATION ${HRM_SHARE_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/regioncode.dat DESTINATION ${HRM_SHARE_DIR}/database)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/guide/ DESTINATION ${HRM_SHARE_DIR}/guide)
install(FILES ${HRM_PACKAGING}/copyright DESTINATION ${HRM_DOC_DIR})
# A native package's changelog is changelog.gz.
install(FILES ${_gz}/changelog.gz DESTINATION ${HRM_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${HRM_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "人力资源管理系统开发组 <service@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personnel office program: employee archive and HR work")
# The summary above is the synopsis; CPack indents these lines, an empty one between paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A desktop program with a Chinese user interface for the personnel office
of one organisation: the employee archive and everything that belongs to
an employee, contracts, insurance, training, goods issued to staff,
attendance with a monthly summary, reminders, the Chinese lunar date,
operators with rights per module and the maintenance of its own database.

It keeps its data in an embedded SQLite file, or on a PostgreSQL server
for several machines. The package also holds hrmctl, the administrator's
command line.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps; what Qt loads at run time (SQL
# drivers, the window system plugin, its Chinese texts) and a font with Chinese characters are
# named here. Server backups and restores need the PostgreSQL client programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins, qt6-translations-l10n, fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${HRM_PACKAGE})
include(CPack)

if(HRM_BUILD_TESTS)
    add_test(NAME package/manpage COMMAND ${HRM_PACKAGING}/check-manpage $<TARGET_FILE:hrmctl>
             ${HRM_PACKAGING}/man/hrmctl.1)
endif()
