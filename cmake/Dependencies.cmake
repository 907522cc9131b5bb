# Every library comes from Debian packages installed by scripts/setup.sh.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(PNG REQUIRED)
find_package(Bullet REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)

add_library(sw_bullet INTERFACE)
target_include_directories(sw_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(sw_bullet INTERFACE ${BULLET_LIBRARIES})

add_library(sw_recast INTERFACE)
target_include_directories(sw_recast SYSTEM INTERFACE /usr/include/recastnavigation)
target_link_libraries(sw_recast INTERFACE Recast Detour DetourCrowd DetourTileCache)

pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
