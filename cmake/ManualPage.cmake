# add_manual_page(<program target> <one-line summary> COMPONENT <install component>): the program's
# manual page, section 1, made by help2man from its own --help and --version so the two cannot
# drift apart, compressed, and installed with the component.
function(add_manual_page program summary)
  cmake_parse_arguments(PARSE_ARGV 2 MANUAL "" "COMPONENT" "")
  find_program(HELP2MAN help2man REQUIRED)
  find_program(GZIP gzip REQUIRED)
  set(manual ${CMAKE_CURRENT_BINARY_DIR}/${program}.1)
  add_custom_command(
    OUTPUT ${manual}.gz
    COMMAND ${HELP2MAN} --no-info --section=1 --output=${manual} "--name=${summary}" $<TARGET_FILE:${program}>
    COMMAND ${GZIP} -9nf ${manual}
    DEPENDS ${program}
    COMMENT "Writing the manual page of ${program}"
    VERBATIM)
  add_custom_target(${program}-manual ALL DEPENDS ${manual}.gz)
  install(FILES ${manual}.gz DESTINATION share/man/man1 COMPONENT ${MANUAL_COMPONENT})
endfunction()
