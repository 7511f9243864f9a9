# Runs the simulator twice with the same seed and arguments and requires byte-identical output.
#   cmake -DSIM=<longhaul-sim> -DWORK=<folder> -P SimulatorRepeats.cmake
file(REMOVE_RECURSE "${WORK}")
foreach(run a b)
  execute_process(COMMAND "${SIM}" --hours 0.05 --dt 0.05 --bot all --seed 7 --out "${WORK}/${run}"
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "longhaul-sim failed (${rc}): ${err}")
  endif()
endforeach()
foreach(file progress.csv progress.svg)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/a/${file}" "${WORK}/b/${file}" RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "two runs with the same seed wrote different ${file}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
