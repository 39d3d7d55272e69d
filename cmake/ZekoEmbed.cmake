# zeko_embed_text(<target> NAMESPACE <ns> HEADER <name.hpp> ENTRIES <symbol> <file> [<symbol> <file> ...])
#
# Builds a static library <target> whose header <name.hpp> declares, in namespace <ns>,
# one `std::string_view <symbol>()` per file, returning the file's bytes as compiled-in
# constant data. The files are read when the project is built, never at run time.
function(zeko_embed_text target)
  cmake_parse_arguments(ARG "" "NAMESPACE;HEADER" "ENTRIES" ${ARGN})
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_embedded)
  set(header ${out_dir}/include/${ARG_HEADER})
  set(source ${out_dir}/${target}.cpp)
  set(symbols)
  set(files)
  list(LENGTH ARG_ENTRIES n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET ARG_ENTRIES ${i} sym)
    list(GET ARG_ENTRIES ${j} file)
    get_filename_component(file ${file} ABSOLUTE)
    list(APPEND symbols ${sym})
    list(APPEND files ${file})
  endforeach()
  string(REPLACE ";" "|" symbols_arg "${symbols}")
  string(REPLACE ";" "|" files_arg "${files}")
  add_custom_command(
    OUTPUT ${header} ${source}
    COMMAND ${CMAKE_COMMAND} -DNAMESPACE=${ARG_NAMESPACE} -DHEADER=${header} -DSOURCE=${source}
            -DHEADER_NAME=${ARG_HEADER} "-DSYMBOLS=${symbols_arg}" "-DFILES=${files_arg}"
            -P ${CMAKE_SOURCE_DIR}/cmake/zeko_embed_generate.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/zeko_embed_generate.cmake
    COMMENT "Embedding ${target}"
    VERBATIM)
  add_library(${target} STATIC ${source} ${header})
  target_include_directories(${target} PUBLIC ${out_dir}/include)
endfunction()
