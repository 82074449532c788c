# What `cmake --install` puts under the prefix (any prefix, also with DESTDIR): the programs in
# bin, libqzctrl.so and the layer's library in lib, the language bundles in lib/glyphdesk, the
# program directory (help/) in share/glyphdesk, the desktop entry, the icon in the hicolor theme
# and the manual pages. The installed programs find everything relative to their own place and
# write nothing below the prefix.
set(GD_INSTALL_BIN bin)
set(GD_INSTALL_LIB lib)
set(GD_INSTALL_BUNDLES lib/glyphdesk)
set(GD_INSTALL_PROGRAM_DIR share/glyphdesk)

set_target_properties(glyphdesk glyphdesk-cli PROPERTIES INSTALL_RPATH "$ORIGIN/../${GD_INSTALL_LIB}")
install(TARGETS glyphdesk glyphdesk-cli RUNTIME DESTINATION ${GD_INSTALL_BIN})

set_target_properties(qzctrl PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS qzctrl platform LIBRARY DESTINATION ${GD_INSTALL_LIB})

install(TARGETS qzresus qzresdeu LIBRARY DESTINATION ${GD_INSTALL_BUNDLES})
install(FILES ${PROJECT_SOURCE_DIR}/resources/help/qzus.html
        DESTINATION ${GD_INSTALL_PROGRAM_DIR}/help)

foreach(size ${GD_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/glyphdesk.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/man/glyphdesk.1
              ${PROJECT_SOURCE_DIR}/resources/man/glyphdesk-cli.1
        DESTINATION share/man/man1)

# The desktop entry names the program by its installed path, which is known only when the
# installation runs (`cmake --install --prefix` may choose another prefix than the build's).
install(CODE [[
  set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/glyphdesk.desktop")
  message(STATUS "Installing: ${entry}")
  file(WRITE "${entry}" "[Desktop Entry]
Type=Application
Name=Glyphdesk
GenericName=X Font Compiler
Comment=Compile X bitmap fonts into FON font libraries and keep fonts.dir
Exec=\"${CMAKE_INSTALL_PREFIX}/bin/glyphdesk\"
Icon=glyphdesk
Terminal=false
Categories=Development;Utility;
Keywords=font;BDF;PCF;FON;fonts.dir;X11;
")
]])
