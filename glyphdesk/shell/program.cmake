# The program: the main window's browser (gd_browser), the window with its commands
# (gd_main_window, over the font-list commands of glyphdesk/fontdir) and the executable.
add_library(gd_browser STATIC
  ${CMAKE_CURRENT_LIST_DIR}/browser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browser_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browser_lists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_text.cpp)
target_include_directories(gd_browser PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/control/ui)
target_link_libraries(gd_browser PUBLIC gd_shell platform)

add_library(gd_main_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/main_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_main.cpp)
target_link_libraries(gd_main_window PUBLIC gd_font_list gd_browser gd_shell gd_compiler qzctrl
                                            platform)

# The executable.
add_executable(glyphdesk ${CMAKE_CURRENT_LIST_DIR}/glyphdesk_main.cpp)
target_link_libraries(glyphdesk PRIVATE gd_main_window glyphdesk_resources)
set_target_properties(glyphdesk PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_dependencies(glyphdesk qzresus qzresdeu)
