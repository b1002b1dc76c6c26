# The metainfo as installed: the one in data/ with the build's web address and
# the screenshot published there (docs/screenshot.png, at its size in pixels)
# put in where the comment before <developer> stands. A build that names no
# web address installs the metainfo as it is.
#
# Included by data/CMakeLists.txt, and run alone by the tests:
#   cmake -DSOURCE=FILE -DOUTPUT=FILE -DHOMEPAGE=URL -DSCREENSHOT=PNG -P cmake/metainfo.cmake
function(orbandel_metainfo source output homepage screenshot)
    file(READ ${source} text)
    if(NOT homepage STREQUAL "")
        # A PNG's width and height: big-endian, at bytes 16 and 20.
        file(READ ${screenshot} header OFFSET 16 LIMIT 8 HEX)
        string(SUBSTRING "${header}" 0 8 width)
        string(SUBSTRING "${header}" 8 8 height)
        math(EXPR width "0x${width}")
        math(EXPR height "0x${height}")
        get_filename_component(name ${screenshot} NAME)
        string(REGEX REPLACE "  <!-- The build puts its web address[^>]*-->\n"
            "  <url type=\"homepage\">${homepage}</url>\n" text "${text}")
        string(REPLACE "  <content_rating"
            "  <screenshots>\n    <screenshot type=\"default\">\n      <caption>A save state open, with its four counters</caption>\n      <image type=\"source\" width=\"${width}\" height=\"${height}\">${homepage}${name}</image>\n    </screenshot>\n  </screenshots>\n\n  <content_rating"
            text "${text}")
    endif()
    # Written only when it changes, so that a configure run rebuilds nothing.
    if(EXISTS ${output})
        file(READ ${output} written)
    endif()
    if(NOT written STREQUAL text)
        file(WRITE ${output} "${text}")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND SOURCE)
    orbandel_metainfo(${SOURCE} ${OUTPUT} "${HOMEPAGE}" ${SCREENSHOT})
endif()
