# Run by the Windows build (cmake -P) for each manual page: the page `page` as plain text in the
# file `text`, groff's ASCII output without bold, underline or overstriking, with CR LF line
# ends. `groff` names the formatter.
execute_process(COMMAND "${groff}" -man -Tascii -P-cbou "${page}" OUTPUT_VARIABLE formatted
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff could not format ${page}")
endif()
string(REPLACE "\n" "\r\n" formatted "${formatted}")
file(WRITE "${text}" "${formatted}")
