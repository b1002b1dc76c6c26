# The configure check of the release records (cmake/releaserecords.cmake) on
# changelogs of its own, one project folder each: a Debian revision or epoch
# passes, any other difference from the project's version is refused.
#
#   cmake -DRECORDS=cmake/releaserecords.cmake -DWORK=FOLDER -P tests/tst_releaserecords.cmake
set(version 0.20)
# check_records(PROJECT): a project of the metainfo's release 0.20 of
# 2026-12-12 and the caller's `changelog`, checked; sets `passed` (YES or NO)
# and `error` in the caller.
function(check_records project)
    file(REMOVE_RECURSE ${project})
    file(WRITE ${project}/data/app.metainfo.xml "<releases>\n  <release version=\"${version}\" date=\"2026-12-12\"/>\n</releases>\n")
    string(REPLACE "\\;" ";" changelog "${changelog}")
    file(WRITE ${project}/debian/changelog "${changelog}")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DPROJECT_SOURCE_DIR=${project} -DPROJECT_VERSION=${version}
                -DORBANDEL_APP_ID=app -P ${RECORDS}
        RESULT_VARIABLE status ERROR_VARIABLE error OUTPUT_QUIET)
    if(status EQUAL 0)
        set(passed YES PARENT_SCOPE)
    else()
        set(passed NO PARENT_SCOPE)
    endif()
    set(error "${error}" PARENT_SCOPE)
endfunction()

# name | the changelog's newest version | passes
set(rows
    "native|0.20|YES"
    "Debian revision|0.20-1|YES"
    "second packaging|0.20-2|YES"
    "epoch and revision|1:0.20-1|YES"
    "older release|0.19-1|NO"
    "older, native|0.19|NO"
    "upstream with a hyphen, other than ours|0.20-rc1-1|NO"
    "longer version|0.200-1|NO"
    "revision alone|-1|NO")
set(failed 0)
foreach(row IN LISTS rows)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 name)
    list(GET fields 1 changelog_version)
    list(GET fields 2 passes)
    string(MAKE_C_IDENTIFIER "${name}" folder)
    set(project ${WORK}/${folder})
    string(CONCAT changelog
        "orbandel-editor (${changelog_version}) unstable\; urgency=medium\n\n  * A release.\n\n"
        " -- Someone <someone@example.org>  Sat, 12 Dec 2026 12:00:00 +0000\n\n"
        "orbandel-editor (0.10) unstable\; urgency=medium\n\n  * An older release.\n\n"
        " -- Someone <someone@example.org>  Sat, 12 Dec 2025 12:00:00 +0000\n")
    check_records(${project})
    if(passed STREQUAL passes)
        message(STATUS "ok: ${name} (${changelog_version}): passes ${passes}")
    else()
        message(STATUS "FAIL: ${name} (${changelog_version}): passes ${passed}, not ${passes}: ${error}")
        set(failed 1)
    endif()
    if(NOT passed AND NOT error MATCHES "debian/changelog names ${changelog_version} as the newest release, not ${version}")
        message(STATUS "FAIL: ${name}: the refusal does not name the changelog and both versions: ${error}")
        set(failed 1)
    endif()
endforeach()
# A native release dated otherwise in the changelog than in the metainfo
# (whose date the manual page shows) is refused; a Debian revision may be
# packaged later.
foreach(row "native|0.20|Sun, 13 Dec 2026|NO" "Debian revision|0.20-1|Sun, 13 Dec 2026|YES"
            "native, a day of one digit|0.20|Wed, 2 Dec 2026|NO")
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 name)
    list(GET fields 1 changelog_version)
    list(GET fields 2 date)
    list(GET fields 3 passes)
    set(project ${WORK}/dates)
    string(CONCAT changelog
        "orbandel-editor (${changelog_version}) unstable\; urgency=medium\n\n  * A release.\n\n"
        " -- Someone <someone@example.org>  ${date} 12:00:00 +0000\n")
    check_records(${project})
    if(NOT passed STREQUAL passes OR (NOT passed AND NOT error MATCHES "the metainfo 2026-12-12"))
        message(STATUS "FAIL: ${name}, ${date}: passes ${passed}, not ${passes}: ${error}")
        set(failed 1)
    else()
        message(STATUS "ok: ${name}, ${date}: passes ${passes}")
    endif()
endforeach()
if(failed)
    message(FATAL_ERROR "the release records' check took a wrong decision")
endif()
