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
  file(STRINGS "${WORKDIR}/USER.CSV" lines LIMIT_COUNT 4)
  message("First lines of ${WORKDIR}/USER.CSV:")
  foreach(line IN LISTS lines)
    message("${line}")
  endforeach()
endif()
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the program ended with exit code ${code}")
endif()
