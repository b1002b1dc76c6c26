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

# The release's date, as the metainfo gives it, dates the manual page too.
file(STRINGS ${PROJECT_SOURCE_DIR}/data/${ORBANDEL_APP_ID}.metainfo.xml release
     REGEX "<release version=\"[^\"]+\" date=\"[0-9-]+\"" LIMIT_COUNT 1)
string(REGEX REPLACE ".*date=\"([0-9-]+)\".*" "\\1" ORBANDEL_RELEASE_DATE "${release}")
# A native package (no Debian revision) is the release itself: its changelog
# entry carries the same date.
if(EXISTS ${PROJECT_SOURCE_DIR}/debian/changelog)
    file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog entry REGEX "^(orbandel-editor \\(| -- )" LIMIT_COUNT 2)
    list(GET entry 0 version_line)
    list(GET entry 1 trailer)
    if(version_line MATCHES "^orbandel-editor \\(([^)-]+)\\)"
       AND trailer MATCHES ", ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
        list(FIND months ${CMAKE_MATCH_2} month)
        math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
        string(LENGTH "${month}" digits)
        string(LENGTH "${CMAKE_MATCH_1}" day_digits)
        set(day ${CMAKE_MATCH_1})
        if(digits EQUAL 1)
            set(month 0${month})
        endif()
        if(day_digits EQUAL 1)
            set(day 0${day})
        endif()
        if(NOT "${CMAKE_MATCH_3}-${month}-${day}" STREQUAL ORBANDEL_RELEASE_DATE)
            message(FATAL_ERROR "debian/changelog dates release ${PROJECT_VERSION} ${CMAKE_MATCH_3}-${month}-${day}, the metainfo ${ORBANDEL_RELEASE_DATE}: give both the release's date")
        endif()
    endif()
endif()
