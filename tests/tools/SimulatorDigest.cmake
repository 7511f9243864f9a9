# Runs the simulator with fixed arguments and compares what it writes with the digests stored
# here, so a change meant only to make it faster cannot change its output unnoticed. The digests
# change only with a change to the rules or to the random numbers; that commit says which.
#   cmake -DSIM=<longhaul-sim> -DWORK=<folder> -P SimulatorDigest.cmake
set(expected_csv d7a54b300889b3cf5d5bcaaedaa7afcf508bd06934b9818d8df77b99a842d4b6)
set(expected_svg c197e79452b947c9108da50fe42209af601895ff36e40f1de82d977fdb9fc0b0)
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${SIM}" --hours 0.5 --dt 0.05 --bot all --seed 3 --out "${WORK}"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "longhaul-sim failed (${rc}): ${err}")
endif()
foreach(kind csv svg)
  file(SHA256 "${WORK}/progress.${kind}" digest)
  if(NOT digest STREQUAL expected_${kind})
    message(FATAL_ERROR "progress.${kind} has the digest ${digest}, not the stored ${expected_${kind}}: "
                        "the simulator's output changed")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
