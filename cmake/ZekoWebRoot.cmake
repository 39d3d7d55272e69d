# zeko_add_web_root(<target> <web-root-dir>): a static library that defines
# zeko::assets::embedded_assets() for the files under <web-root-dir>. (Placeholder until the asset
# generator is built: the table is empty.)
function(zeko_add_web_root target root)
  set(src ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty_assets.cpp)
  file(WRITE ${src} "#include \"assets/embedded_assets.hpp\"\nnamespace zeko::assets { EmbeddedAssets embedded_assets() { return {}; } }\n")
  add_library(${target} STATIC ${src})
  target_link_libraries(${target} PUBLIC zeko_assets)
endfunction()
