# Runs the simulator with fixed arguments and compares what it writes with the digests stored
# here, so a change meant only to make it faster cannot change its output unnoticed. The digests
# change only with a change to the rules or to the random numbers; that commit says which.
#   cmake -DSIM=<longhaul-sim> -DWORK=<folder> -P SimulatorDigest.cmake
set(expected_csv c330a17fd42662045132862b0469ce0a4e0e5d1a7086157e6fb1873056d775c5)
set(expected_svg eae506fbacc89c9fd652088bcb342a8b0f338b0f5f2f775d0934ae0dad3ed178)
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
