# The browser build: every library was built for wasm by scripts/setup-web.sh from Debian's source
# packages, into the cache that SW_WEB_DEPS names (its deps.cmake lists one folder per library).
if(NOT SW_WEB_DEPS OR NOT EXISTS ${SW_WEB_DEPS}/deps.cmake)
  message(FATAL_ERROR "the browser build needs the libraries of scripts/setup-web.sh: "
    "run it, then configure with -DSW_WEB_DEPS=<its folder> (scripts/run-web.sh does both)")
endif()
include(${SW_WEB_DEPS}/deps.cmake)

# An imported library of the cache under the name the desktop build's package lookup gives it.
function(sw_web_library name folder)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(lib ${ARGN})
    list(APPEND files ${folder}/lib/lib${lib}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${folder}/include"
    INTERFACE_LINK_LIBRARIES "${files}")
endfunction()

sw_web_library(glm::glm ${SW_WEB_LIBGLM_DEV})
sw_web_library(nlohmann_json::nlohmann_json ${SW_WEB_NLOHMANN_JSON3_DEV})
sw_web_library(simdjson::simdjson ${SW_WEB_SIMDJSON} simdjson)
sw_web_library(SQLite::SQLite3 ${SW_WEB_SQLITE3} sqlite3)
sw_web_library(sw_web_zlib ${SW_WEB_ZLIB} z)
sw_web_library(PNG::PNG ${SW_WEB_LIBPNG1_6} png)
target_link_libraries(PNG::PNG INTERFACE sw_web_zlib)
sw_web_library(PkgConfig::XXHASH ${SW_WEB_XXHASH} xxhash)
sw_web_library(PkgConfig::SDL2 ${SW_WEB_LIBSDL2} SDL2)
# SDL's headers are included as <SDL.h>, as pkg-config gives them on the desktop.
set_property(TARGET PkgConfig::SDL2 APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${SW_WEB_LIBSDL2}/include/SDL2)
sw_web_library(PkgConfig::SDL2_MIXER ${SW_WEB_LIBSDL2_MIXER} SDL2_mixer)
target_include_directories(PkgConfig::SDL2_MIXER INTERFACE ${SW_WEB_LIBSDL2_MIXER}/include/SDL2)
target_link_libraries(PkgConfig::SDL2_MIXER INTERFACE PkgConfig::SDL2)
sw_web_library(sw_web_freetype ${SW_WEB_FREETYPE} freetype)
sw_web_library(PkgConfig::SDL2_TTF ${SW_WEB_LIBSDL2_TTF} SDL2_ttf)
target_include_directories(PkgConfig::SDL2_TTF INTERFACE ${SW_WEB_LIBSDL2_TTF}/include/SDL2)
target_link_libraries(PkgConfig::SDL2_TTF INTERFACE sw_web_freetype PkgConfig::SDL2)
# WebGL2 comes with emscripten itself.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)

add_library(sw_bullet INTERFACE)
target_include_directories(sw_bullet SYSTEM INTERFACE ${SW_WEB_BULLET}/include/bullet)
target_link_libraries(sw_bullet INTERFACE ${SW_WEB_BULLET}/lib/libBulletDynamics.a
  ${SW_WEB_BULLET}/lib/libBulletCollision.a ${SW_WEB_BULLET}/lib/libLinearMath.a)

add_library(sw_recast INTERFACE)
target_include_directories(sw_recast SYSTEM INTERFACE ${SW_WEB_RECASTNAVIGATION}/include/recastnavigation)
foreach(lib DetourTileCache DetourCrowd Detour Recast)
  target_link_libraries(sw_recast INTERFACE ${SW_WEB_RECASTNAVIGATION}/lib/lib${lib}.a)
endforeach()
