# Writes the man page xelatlas.1 from the tool's own help with help2man: the
# overview from `xelatlas --help`, then one section per subcommand from
# `xelatlas SUBCOMMAND --help`, so the page cannot drift from the help.
#   cmake -DTOOL=... -DHELP2MAN=... -DOUT=... -DWORK=... -P man_page.cmake
execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE overview RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TOOL} --help failed")
endif()
set(include "[SUBCOMMANDS]\n")
foreach(sub find time changes batch gedcom near soundex countries counties cities zones personal info serve)
  execute_process(COMMAND ${TOOL} ${sub} --help OUTPUT_VARIABLE page RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TOOL} ${sub} --help failed")
  endif()
  string(REPLACE "\\" "\\e" page "${page}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" page "${page}")
  string(APPEND include ".SS ${sub}\n.nf\n${page}.fi\n")
endforeach()
file(WRITE ${WORK}/xelatlas.h2m "${include}")
execute_process(COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section 1
                        --name "places and the civil time in force at them" --include ${WORK}/xelatlas.h2m
                        --output ${OUT} ${TOOL}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "help2man failed")
endif()
