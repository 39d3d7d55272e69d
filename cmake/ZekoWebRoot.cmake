# zeko_add_web_root(<target> <web-root-dir>)
#
# Builds a static library <target> defining zeko::assets::embedded_assets() over every file under
# <web-root-dir>, subfolders included, each stored as one Brotli stream keyed "/" + its path.
# The glob is re-checked at every build (CONFIGURE_DEPENDS), so adding or removing a file
# regenerates the table; changing one does too, through the file dependencies.
function(zeko_add_web_root target root)
  get_filename_component(root ${root} ABSOLUTE)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false ${root}/*)
  list(SORT files)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_assets.cpp)
  add_custom_command(
    OUTPUT ${source}
    COMMAND zeko_gen_assets ${root} ${source} ${files}
    DEPENDS zeko_gen_assets ${files}
    COMMENT "Compressing the web root ${root} into ${target}"
    VERBATIM)
  add_library(${target} STATIC ${source})
  target_link_libraries(${target} PUBLIC zeko_assets)
endfunction()
