# zeko_add_web_root(<target> <web-root-dir> [<web-root-dir>...])
#
# Builds a static library <target> defining zeko::assets::embedded_assets() over every file under
# <web-root-dir>, subfolders included, each stored as one Brotli stream keyed "/" + its path.
# Several folders make one web root (a test's own page beside the product's files); two files
# with the same key fail the build.
# The glob is re-checked at every build (CONFIGURE_DEPENDS), so adding or removing a file
# regenerates the table; changing one does too, through the file dependencies.
function(zeko_add_web_root target root)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_assets.cpp)
  set(arguments)
  set(all_files)
  foreach(folder ${root} ${ARGN})
    get_filename_component(folder ${folder} ABSOLUTE)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false ${folder}/*)
    list(SORT files)
    if(arguments)
      list(APPEND arguments --root ${folder})
    else()
      set(first_root ${folder})
      list(APPEND arguments ${source})
    endif()
    list(APPEND arguments ${files})
    list(APPEND all_files ${files})
  endforeach()
  add_custom_command(
    OUTPUT ${source}
    COMMAND zeko_gen_assets ${first_root} ${arguments}
    DEPENDS zeko_gen_assets ${all_files}
    COMMENT "Compressing the web root ${root} ${ARGN} into ${target}"
    VERBATIM)
  add_library(${target} STATIC ${source})
  target_link_libraries(${target} PUBLIC zeko_assets)
endfunction()
