# The AppStream metainfo and Debian's changelog each keep a list of releases.
# Their newest entry must be the project's version: a release whose records
# lag behind it is refused here, at configure time, not found after shipping.
# (tests/tst_releaserecords.cmake runs this file on changelogs of its own.)
function(orbandel_check_release_record file regex)
    cmake_parse_arguments(ARG "DEBIAN_VERSION" "" "" ${ARGN})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${file} lines REGEX "${regex}" LIMIT_COUNT 1)
    string(REGEX REPLACE ".*${regex}.*" "\\1" newest "${lines}")
    set(upstream "${newest}")
    if(ARG_DEBIAN_VERSION)
        # [epoch:]upstream[-revision]: the epoch and the revision are the
        # package's own (0.20-2 packs 0.20 again), the upstream part is ours.
        string(REGEX REPLACE "^[0-9]+:" "" upstream "${upstream}")
        string(REGEX REPLACE "-[^-]*$" "" upstream "${upstream}")
    endif()
    if(NOT upstream STREQUAL PROJECT_VERSION)
        message(FATAL_ERROR "${file} names ${newest} as the newest release, not ${PROJECT_VERSION}: add this release to it")
    endif()
endfunction()

orbandel_check_release_record(data/${ORBANDEL_APP_ID}.metainfo.xml "<release version=\"([^\"]+)\"")
if(EXISTS ${PROJECT_SOURCE_DIR}/debian/changelog)
    orbandel_check_release_record(debian/changelog "^orbandel-editor \\(([^)]+)\\)" DEBIAN_VERSION)
endif()
