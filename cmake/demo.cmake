# The main job on the bundled sample: copies sample/USER.BBS into a working directory of its
# own, runs the program there with a piped answer, and shows what it printed.
# Called with -DPROGRAM=<path> -DANSWER=<text> -DSAMPLE=<USER.BBS> -DWORKDIR=<dir>.
file(MAKE_DIRECTORY "${WORKDIR}")
file(COPY_FILE "${SAMPLE}" "${WORKDIR}/USER.BBS")
file(WRITE "${WORKDIR}/answer.txt" "${ANSWER}\n")
execute_process(
  COMMAND "${PROGRAM}"
  WORKING_DIRECTORY "${WORKDIR}"
  INPUT_FILE "${WORKDIR}/answer.txt"
  OUTPUT_VARIABLE console
  RESULT_VARIABLE code)
string(REPLACE "\r" "" console "${console}")
message("${console}")
message("(exit code ${code})")
if(EXISTS "${WORKDIR}/USER.CSV")
  # The header and the first data lines, byte for byte but for the CRs.
  file(READ "${WORKDIR}/USER.CSV" csv LIMIT 1200)
  string(REPLACE "\r" "" csv "${csv}")
  string(FIND "${csv}" "\n" cut REVERSE)
  string(SUBSTRING "${csv}" 0 ${cut} csv)
  message("The head of USER.CSV:\n${csv}")
endif()
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the program ended with exit code ${code}")
endif()
