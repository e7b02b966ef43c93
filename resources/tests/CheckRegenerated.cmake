# Redraws the artwork into OUTPUT and requires every file to equal the committed one,
# byte for byte, with no file missing or extra on either side, in every set (normal size, 2x and 3x).
#   cmake -DDRAW=<draw_artwork> -DSOURCE=<resources dir> -DOUTPUT=<scratch dir> -DEFFECTS=<effect;...>
#         -P CheckRegenerated.cmake
foreach(var DRAW SOURCE OUTPUT EFFECTS)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CheckRegenerated: ${var} not set")
    endif()
endforeach()

file(REMOVE_RECURSE "${OUTPUT}")
execute_process(COMMAND "${DRAW}" "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "draw_artwork failed: ${status}")
endif()

set(failures "")
set(sets "")
foreach(effect IN LISTS EFFECTS)
    list(APPEND sets ${effect} ${effect}/2x ${effect}/3x)
endforeach()
foreach(plugin IN LISTS sets)
    file(GLOB committed RELATIVE "${SOURCE}/${plugin}" "${SOURCE}/${plugin}/*.bmp")
    file(GLOB drawn RELATIVE "${OUTPUT}/${plugin}" "${OUTPUT}/${plugin}/*.bmp")
    list(SORT committed)
    list(SORT drawn)
    if(NOT committed STREQUAL drawn)
        list(APPEND failures "${plugin}: committed [${committed}] but drawn [${drawn}]")
    endif()
    foreach(name IN LISTS drawn)
        execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                                "${SOURCE}/${plugin}/${name}" "${OUTPUT}/${plugin}/${name}"
                        RESULT_VARIABLE differs)
        if(NOT differs EQUAL 0)
            list(APPEND failures "${plugin}/${name} differs from the committed file")
        endif()
    endforeach()
endforeach()

if(failures)
    string(REPLACE ";" "\n  " text "${failures}")
    message(FATAL_ERROR "Regenerated artwork does not match (run the 'artwork' target and commit):\n  ${text}")
endif()
