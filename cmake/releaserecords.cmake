# The AppStream metainfo and Debian's changelog each keep a list of releases.
# Their newest entry must be the project's version: a release whose records
# lag behind it is refused here, at configure time, not found after shipping.
function(orbandel_check_release_record file regex)
    file(STRINGS ${PROJECT_SOURCE_DIR}/${file} lines REGEX "${regex}" LIMIT_COUNT 1)
    string(REGEX REPLACE ".*${regex}.*" "\\1" newest "${lines}")
    if(NOT newest STREQUAL PROJECT_VERSION)
        message(FATAL_ERROR "${file} names ${newest} as the newest release, not ${PROJECT_VERSION}: add this release to it")
    endif()
endfunction()

orbandel_check_release_record(data/${ORBANDEL_APP_ID}.metainfo.xml "<release version=\"([^\"]+)\"")
if(EXISTS ${PROJECT_SOURCE_DIR}/debian/changelog)
    orbandel_check_release_record(debian/changelog "^orbandel-editor \\(([^)]+)\\)")
endif()
