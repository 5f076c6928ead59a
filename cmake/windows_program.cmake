# cornerbot_add_windows_program(<name> [GUI] <source>...)
#
# A Windows program with a wide (UTF-16) entry point: wWinMain with GUI (no
# console window), wmain without. MinGW only picks the wide entry points with
# -municode; MSVC finds them by their names.
function(cornerbot_add_windows_program name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "GUI" "" "")
    if(arg_GUI)
        add_executable(${name} WIN32 ${arg_UNPARSED_ARGUMENTS})
    else()
        add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
    endif()
    if(MINGW)
        target_link_options(${name} PRIVATE -municode)
    endif()
endfunction()
