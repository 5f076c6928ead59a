# Run by CPack after it has packed the release zip (CPACK_PACKAGE_FILES):
# fails the packing unless the zip holds exactly cornerbot.exe, README.txt
# and LICENSE, and README.txt starts with a UTF-8 byte order mark and ends
# every line with CR LF, as Notepad needs to show it. A zip that fails is
# removed, so that no bad zip is left to be shipped.
macro(fail text)
    file(REMOVE ${zip})
    message(FATAL_ERROR "${text}")
endmacro()

foreach(zip IN LISTS CPACK_PACKAGE_FILES)
    set(folder ${CPACK_TOPLEVEL_DIRECTORY}/check)
    file(REMOVE_RECURSE ${folder})
    file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${folder})
    file(GLOB_RECURSE packed RELATIVE ${folder} ${folder}/*)
    list(SORT packed)
    if(NOT packed STREQUAL "LICENSE;README.txt;cornerbot.exe")
        fail("${zip} holds '${packed}', not cornerbot.exe, README.txt and LICENSE")
    endif()

    file(READ ${folder}/README.txt guide HEX)
    if(NOT guide MATCHES "^efbbbf")
        fail("README.txt in ${zip} does not start with a UTF-8 byte order mark")
    endif()
    # Byte by byte (two hex digits each): every LF after a CR, and every CR
    # before an LF.
    string(REGEX MATCHALL "..?" bytes "${guide}")
    set(previous "")
    set(line 1)
    foreach(byte IN LISTS bytes)
        if((byte STREQUAL "0a") AND NOT (previous STREQUAL "0d"))
            fail("README.txt in ${zip}: line ${line} ends in LF alone, not CR LF")
        endif()
        if((previous STREQUAL "0d") AND NOT (byte STREQUAL "0a"))
            fail("README.txt in ${zip}: line ${line} has a CR that is not before an LF")
        endif()
        if(byte STREQUAL "0a")
            math(EXPR line "${line} + 1")
        endif()
        set(previous ${byte})
    endforeach()
    if(NOT previous STREQUAL "0a")
        fail("README.txt in ${zip} does not end with a line end")
    endif()
    file(REMOVE_RECURSE ${folder})
    message(STATUS "Checked ${zip}: cornerbot.exe, LICENSE and README.txt (UTF-8 with BOM, CR LF)")
endforeach()
