# Extra dependencies of the platform families: the compiled resource layouts come from the base
# library; the registry keeps its trees in SQLite.
target_link_libraries(platform PUBLIC gd_base)
find_package(SQLite3 REQUIRED)
target_link_libraries(platform PUBLIC SQLite::SQLite3)
# The drawing family renders every font with FreeType; the display writes PNG files with libpng.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GD_PLATFORM_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(GD_PLATFORM_PNG REQUIRED IMPORTED_TARGET libpng)
target_link_libraries(platform PUBLIC PkgConfig::GD_PLATFORM_FREETYPE PkgConfig::GD_PLATFORM_PNG)

# The window family: the headless display backend (built from backends/, which the source glob
# of CMakeLists.txt does not reach), the family's internal headers, threads and libpng.
file(GLOB GD_PLATFORM_HEADLESS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/backends/headless/*.cpp)
target_sources(platform PRIVATE ${GD_PLATFORM_HEADLESS})
target_include_directories(platform PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
find_package(Threads REQUIRED)
target_link_libraries(platform PUBLIC Threads::Threads)

# The X display backend, when Xlib is there; without it the build has only the headless display.
find_package(X11)
if(X11_FOUND)
  file(GLOB GD_PLATFORM_X11 CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/backends/x11/x11_*.cpp)
  list(REMOVE_ITEM GD_PLATFORM_X11 ${CMAKE_CURRENT_SOURCE_DIR}/backends/x11/x11_absent.cpp)
  target_sources(platform PRIVATE ${GD_PLATFORM_X11})
  target_include_directories(platform PRIVATE ${X11_INCLUDE_DIR})
  target_link_libraries(platform PRIVATE ${X11_LIBRARIES})
else()
  target_sources(platform PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/backends/x11/x11_absent.cpp)
endif()
