# What `cmake --install` puts under the prefix (any prefix, also with DESTDIR): the programs in
# bin, libqzctrl.so and the layer's library in lib, the language bundles in lib/glyphdesk, the
# program directory (help/) in share/glyphdesk, the desktop entry, the icon in the hicolor theme
# and the manual pages. The installed programs find everything relative to their own place and
# write nothing below the prefix.
set(GD_INSTALL_BIN bin)
set(GD_INSTALL_LIB lib)
set(GD_INSTALL_BUNDLES lib/glyphdesk)
set(GD_INSTALL_PROGRAM_DIR share/glyphdesk)

# The build tree has the installed layout of programs and libraries (bin/, lib/), so the
# installed targets are linked with their installed search paths: CMake would otherwise pad a
# build path it rewrites at installation with empty entries, which name the current directory.
# The command-line tool, the layer's library and the bundles need none of ours.
set_target_properties(glyphdesk PROPERTIES INSTALL_RPATH "$ORIGIN/../${GD_INSTALL_LIB}")
set_target_properties(qzctrl PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(glyphdesk-cli platform qzresus qzresdeu PROPERTIES INSTALL_RPATH "")
set_target_properties(glyphdesk glyphdesk-cli qzctrl platform qzresus qzresdeu
                      PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS glyphdesk glyphdesk-cli RUNTIME DESTINATION ${GD_INSTALL_BIN})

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
