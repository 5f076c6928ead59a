# Run by CPack after it has packed the release zip (CPACK_PACKAGE_FILES):
# fails the packing unless the zip holds exactly cornerbot.exe, README.txt
# and LICENSE; README.txt starts with a UTF-8 byte order mark, and it and
# LICENSE end every line with CR LF, as Notepad needs to show them; and
# cornerbot.exe is stripped and names itself in a version resource (what
# Windows shows in its Properties and the task manager). A zip that fails is
# removed, so that no bad zip is left to be shipped.
macro(fail text)
    file(REMOVE ${zip})
    message(FATAL_ERROR "${text}")
endmacro()

# check_crlf(NAME): every line of the packed file NAME ends with CR LF.
# Byte by byte (two hex digits each): every LF after a CR, and every CR
# before an LF.
macro(check_crlf name)
    file(READ ${folder}/${name} text HEX)
    string(REGEX MATCHALL "..?" bytes "${text}")
    set(previous "")
    set(line 1)
    foreach(byte IN LISTS bytes)
        if((byte STREQUAL "0a") AND NOT (previous STREQUAL "0d"))
            fail("${name} in ${zip}: line ${line} ends in LF alone, not CR LF")
        endif()
        if((previous STREQUAL "0d") AND NOT (byte STREQUAL "0a"))
            fail("${name} in ${zip}: line ${line} has a CR that is not before an LF")
        endif()
        if(byte STREQUAL "0a")
            math(EXPR line "${line} + 1")
        endif()
        set(previous ${byte})
    endforeach()
    if(NOT previous STREQUAL "0a")
        fail("${name} in ${zip} does not end with a line end")
    endif()
endmacro()

# The hex digits of text in UTF-16LE, as a version resource holds it (ASCII
# text only).
function(utf16_hex text result)
    string(HEX "${text}" hex)
    string(REGEX REPLACE "(..)" "\\100" hex "${hex}")
    set(${result} ${hex} PARENT_SCOPE)
endfunction()

foreach(zip IN LISTS CPACK_PACKAGE_FILES)
    set(folder ${CPACK_TOPLEVEL_DIRECTORY}/check)
    file(REMOVE_RECURSE ${folder})
    file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${folder})
    file(GLOB_RECURSE packed RELATIVE ${folder} ${folder}/*)
    list(SORT packed)
    if(NOT packed STREQUAL "LICENSE;README.txt;cornerbot.exe")
        fail("${zip} holds '${packed}', not cornerbot.exe, README.txt and LICENSE")
    endif()

    file(READ ${folder}/README.txt guide LIMIT 3 HEX)
    if(NOT guide STREQUAL "efbbbf")
        fail("README.txt in ${zip} does not start with a UTF-8 byte order mark")
    endif()
    check_crlf(README.txt)
    check_crlf(LICENSE)

    # A linked file names its debug sections (.debug_info and the others) in
    # its string table, which strip removes with them.
    set(exe ${folder}/cornerbot.exe)
    file(STRINGS ${exe} debug_sections REGEX "^\\.debug_" LIMIT_COUNT 1)
    if(debug_sections)
        fail("cornerbot.exe in ${zip} is not stripped: it has ${debug_sections}")
    endif()
    # Each text of the version resource is its name and then its value, in
    # UTF-16, each ending in a 0 and the value starting at a multiple of 4
    # bytes.
    file(READ ${exe} exe_hex HEX)
    foreach(name IN ITEMS ProductName ProductVersion FileVersion FileDescription LegalCopyright)
        utf16_hex(${name} name_hex)
        if(name MATCHES "Version$")
            utf16_hex(${CPACK_PACKAGE_VERSION} value_hex)
        else()
            set(value_hex "([1-9a-f].|.[1-9a-f])")
        endif()
        if(NOT exe_hex MATCHES "${name_hex}0000(0000)?${value_hex}")
            fail("cornerbot.exe in ${zip} has no version resource with a ${name} (${CPACK_PACKAGE_VERSION})")
        endif()
    endforeach()
    file(REMOVE_RECURSE ${folder})
    message(STATUS "Checked ${zip}: cornerbot.exe (stripped, version resource ${CPACK_PACKAGE_VERSION}), "
                   "LICENSE and README.txt (UTF-8 with BOM, CR LF)")
endforeach()
