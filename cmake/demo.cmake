# The main job on the bundled sample: copies sample/USER.BBS into a working directory of its
# own, runs the program there with a piped answer, and shows what it printed, the head of the
# export, and the spreadsheet of the same users.
# Called with -DPROGRAM=<path> -DANSWER=<text> -DSAMPLE=<USER.BBS> -DWORKDIR=<dir>.
file(MAKE_DIRECTORY "${WORKDIR}")
file(COPY_FILE "${SAMPLE}" "${WORKDIR}/USER.BBS")
file(WRITE "${WORKDIR}/answer.txt" "${ANSWER}\n")
execute_process(
  COMMAND "${PROGRAM}"
  WORKING_DIRECTORY "${WORKDIR}"
  INPUT_FILE "${WORKDIR}/answer.txt"
  OUTPUT_FILE "${WORKDIR}/console.txt"
  RESULT_VARIABLE code)
# The console holds the board's names in its own code page 437, as the program writes them into
# a pipe: shown here as UTF-8, for a terminal of today.
find_program(ICONV iconv)
if(ICONV)
  execute_process(COMMAND "${ICONV}" -f CP437 -t UTF-8 INPUT_FILE "${WORKDIR}/console.txt" OUTPUT_VARIABLE console)
else()
  file(READ "${WORKDIR}/console.txt" console)
endif()
string(REPLACE "\r" "" console "${console}")
message("${console}")
message("(exit code ${code})")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the program ended with exit code ${code}")
endif()
# The header and the first three users, whole lines. USER.CSV holds the board's own code page
# 437; the same export made with --utf8 shows them readable on a UTF-8 terminal.
execute_process(
  COMMAND "${PROGRAM}" -q --utf8 -o - all
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE csv
  RESULT_VARIABLE code)
string(REPLACE "\r" "" csv "${csv}")
string(REGEX MATCH "^[^\n]*\n[^\n]*\n[^\n]*\n[^\n]*\n" head "${csv}")
message("The head of USER.CSV, its characters shown as UTF-8:\n${head}")
# The same users as a spreadsheet.
execute_process(
  COMMAND "${PROGRAM}" -q -F xlsx all
  WORKING_DIRECTORY "${WORKDIR}"
  RESULT_VARIABLE code)
if(NOT code EQUAL 0 OR NOT EXISTS "${WORKDIR}/USER.XLSX")
  message(FATAL_ERROR "dravik -F xlsx ended with exit code ${code}")
endif()
file(SIZE "${WORKDIR}/USER.XLSX" size)
message("dravik -F xlsx all wrote ${WORKDIR}/USER.XLSX (${size} bytes): one sheet of the users, for a spreadsheet.")
