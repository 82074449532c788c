# The program: the main window's browser (gd_browser), and later the window itself.
add_library(gd_browser STATIC
  ${CMAKE_CURRENT_LIST_DIR}/browser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browser_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browser_lists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_text.cpp)
target_include_directories(gd_browser PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/control/ui)
target_link_libraries(gd_browser PUBLIC gd_shell_text platform)
