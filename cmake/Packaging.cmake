# Installing Velmora as a Linux program, and packing it as a Debian package with CPack:
# the program and the virtual phone, the desktop entry, the icons, the AppStream metainfo,
# the manual pages and the udev rule for USB serial cables. The sources are in packaging/.
#
#   cmake --install build --prefix /usr/local     install by hand
#   cpack --config build/CPackConfig.cmake        build/velmora_<version>_<arch>.deb
#
# ./scripts/package builds the release package; the version is project()'s.

# Folders made by the installation are 0755 whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The day PROJECT_VERSION was released: change it together with the version. It dates the
# metainfo's release, the manual pages and the package's changelog.
set(VELMORA_RELEASE_DATE 2026-12-22)

set(VELMORA_HOMEPAGE "https://velmora.example.org" CACHE STRING
    "The project's home page; the metainfo's screenshot is published under it")
set(VELMORA_MAINTAINER "The Velmora developers <velmora@example.org>" CACHE STRING
    "Maintainer of the Debian package: name <address>")
# Reverse-DNS of the home page: the AppStream component id, and the metainfo's file name.
set(VELMORA_APPSTREAM_ID org.example.velmora)

set(packaging_src ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)

# The changelog's date is in RFC 2822 form, which needs the day of the week (Sakamoto's method).
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" date_ok ${VELMORA_RELEASE_DATE})
if(NOT date_ok)
  message(FATAL_ERROR "VELMORA_RELEASE_DATE must be YYYY-MM-DD, not '${VELMORA_RELEASE_DATE}'")
endif()
math(EXPR release_year "${CMAKE_MATCH_1}")
math(EXPR release_month "${CMAKE_MATCH_2}")
math(EXPR release_day "${CMAKE_MATCH_3}")
set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
math(EXPR month_index "${release_month} - 1")
list(GET month_offsets ${month_index} month_offset)
set(weekday_year ${release_year})
if(release_month LESS 3)
  math(EXPR weekday_year "${release_year} - 1")
endif()
math(EXPR weekday "(${weekday_year} + ${weekday_year} / 4 - ${weekday_year} / 100 + \
${weekday_year} / 400 + ${month_offset} + ${release_day}) % 7")
set(weekday_names Sun Mon Tue Wed Thu Fri Sat)
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET weekday_names ${weekday} weekday_name)
list(GET month_names ${month_index} month_name)
set(VELMORA_RELEASE_DATE_RFC2822
    "${weekday_name}, ${release_day} ${month_name} ${release_year} 00:00:00 +0000")

# Files that carry the version or the addresses.
set(metainfo ${packaging_out}/${VELMORA_APPSTREAM_ID}.metainfo.xml)
configure_file(${packaging_src}/velmora.metainfo.xml.in ${metainfo} @ONLY)
configure_file(${packaging_src}/man/velmora.1.in ${packaging_out}/man/velmora.1 @ONLY)
configure_file(${packaging_src}/man/velmora-phone.1.in ${packaging_out}/man/velmora-phone.1 @ONLY)
configure_file(${packaging_src}/debian/changelog.in ${packaging_out}/doc/changelog @ONLY)

# Manual pages and the changelog go compressed, without a time stamp in the gzip header, so
# the same sources give the same package.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed)
foreach(file man/velmora.1 man/velmora-phone.1 doc/changelog)
  add_custom_command(
    OUTPUT ${packaging_out}/${file}.gz
    COMMAND sh -c "\"$1\" -9n -c \"$2\" > \"$3\"" sh ${GZIP_PROGRAM} ${packaging_out}/${file}
            ${packaging_out}/${file}.gz
    DEPENDS ${packaging_out}/${file}
    COMMENT "Compressing ${file}"
    VERBATIM)
  list(APPEND compressed ${packaging_out}/${file}.gz)
endforeach()

# The hicolor icons, drawn from the one SVG.
set(VELMORA_ICON_SIZES 48 128 256)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_svg ${packaging_src}/icons/velmora.svg)
set(icons)
foreach(size ${VELMORA_ICON_SIZES})
  set(icon ${packaging_out}/icons/${size}x${size}/velmora.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_out}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${icon} ${icon_svg}
    DEPENDS ${icon_svg}
    COMMENT "Drawing the ${size} px icon"
    VERBATIM)
  list(APPEND icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(velmora_packaging_files ALL DEPENDS ${compressed} ${icons})

install(TARGETS velmora velmora-phone RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window's module, private to the program, which finds it from its own folder.
install(TARGETS velmora-window LIBRARY DESTINATION ${VELMORA_MODULE_INSTALL_DIR})
# A stripped install (cpack, cmake --install --strip) also drops the compiler's notes, as
# Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(file ${CMAKE_INSTALL_BINDIR}/velmora ${CMAKE_INSTALL_BINDIR}/velmora-phone
                 ${VELMORA_MODULE_INSTALL_DIR}/velmora-window.so)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
install(FILES ${packaging_src}/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The metainfo's screenshot, shipped while its address is a placeholder.
install(FILES ${packaging_src}/screenshots/window.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora/screenshots)
install(FILES ${packaging_out}/man/velmora.1.gz ${packaging_out}/man/velmora-phone.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The rule goes to lib/udev/rules.d under the prefix (/usr/lib/udev/rules.d in the package),
# where udev reads it: not to the multiarch library folder CMAKE_INSTALL_LIBDIR may name.
install(FILES ${packaging_src}/70-velmora.rules DESTINATION lib/udev/rules.d)
install(FILES ${packaging_src}/debian/copyright ${packaging_out}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
set(CPACK_PACKAGE_CONTACT ${VELMORA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "set the display contrast of a phone over a serial cable")
# Wrapped at 80 columns, as terminals show it. Read here rather than named as
# CPACK_PACKAGE_DESCRIPTION_FILE, which CPack would escape for XML (&apos; for ').
file(READ ${packaging_src}/debian/description CPACK_PACKAGE_DESCRIPTION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${packaging_src}/debian/description)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELMORA_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VELMORA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds its window-system plugin at run time, so shlibdeps cannot see it; without one the
# window cannot open. The window is drawn in DejaVu Sans Condensed where the faces it prefers
# are missing (fonts-dejavu-extra holds it; fonts-dejavu-core has only the wider DejaVu Sans).
# The window's icon is the SVG, drawn by the Qt SVG icon engine (in libqt6svg6).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, fonts-dejavu-extra")
# The program's own translations are built into it; Qt's words for the standard buttons of
# its boxes (OK, Abort, Retry, Ignore) come from the system's Qt translations.
# On a Wayland-only session the window needs Qt's Wayland plugin (qt6-wayland).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
