# Asyncify instruments only what can have a wait below it on the stack, and a program names
# by hand what the analysis cannot tell (calls through pointers that never wait). This keeps
# those names honest: the link fails when a pattern names no function, or when a function
# left uninstrumented can reach a wait in the linked wasm (tools/asyncify-check.py).
#
#   asyncify_never_waits(TARGET
#     NEVER_WAITS pattern...                # -sASYNCIFY_REMOVE, in emscripten's spelling
#     [NOT_THROUGH "caller -> callee"...])  # calls through a pointer that never happen, which
#                                           # the check cannot tell from others of their type
#                                           # and vtable slot
if(CMAKE_VERSION VERSION_LESS 3.21)
  message(FATAL_ERROR "The check of Asyncify's list runs as the link's launcher: CMake 3.21 or later")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
get_filename_component(asyncify_check_script ${CMAKE_CURRENT_LIST_DIR}/../tools/asyncify-check.py ABSOLUTE)

function(asyncify_never_waits target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "NEVER_WAITS;NOT_THROUGH")
  if(arg_NEVER_WAITS)
    list(JOIN arg_NEVER_WAITS "','" patterns)
    target_link_options(${target} PRIVATE "-sASYNCIFY_REMOVE=['${patterns}']")
  endif()
  file(RELATIVE_PATH list_in ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_FILE})
  set(launcher ${Python3_EXECUTABLE} ${asyncify_check_script} --list-in ${list_in})
  foreach(call IN LISTS arg_NOT_THROUGH)
    list(APPEND launcher --not-through ${call})
  endforeach()
  set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER ${launcher} --)
endfunction()
