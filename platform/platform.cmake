# Extra dependencies of the platform families: the registry keeps its trees in SQLite.
find_package(SQLite3 REQUIRED)
target_link_libraries(platform PUBLIC SQLite::SQLite3)
