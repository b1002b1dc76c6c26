# Prints the project's version as the top CMakeLists.txt's project() call
# states it, for the scripts that name release files:
#   cmake -P cmake/printversion.cmake
file(READ ${CMAKE_CURRENT_LIST_DIR}/../CMakeLists.txt top)
if(NOT top MATCHES "project\\([^)]*VERSION[ \t\r\n]+([0-9]+(\\.[0-9]+)*)")
    message(FATAL_ERROR "The top CMakeLists.txt states no project VERSION")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${CMAKE_MATCH_1})
