# cmake -DNATIVE=<program> -DEMULATOR=<qemu-aarch64> -DEMULATED=<program> -P same_digests.cmake
# Runs the conversion benchmark's digest mode natively and under the emulator; fails unless both
# print the same digests, row by row. A tenth of each table keeps the emulated run to seconds.
set(mode --digests --items=100000)
execute_process(COMMAND ${NATIVE} ${mode} OUTPUT_VARIABLE native RESULT_VARIABLE native_status
                TIMEOUT 240)
execute_process(COMMAND ${EMULATOR} ${EMULATED} ${mode} OUTPUT_VARIABLE emulated
                RESULT_VARIABLE emulated_status TIMEOUT 240)
message("native:\n${native}emulated:\n${emulated}")
if(NOT native_status EQUAL 0 OR NOT emulated_status EQUAL 0)
  message(FATAL_ERROR "exit status: native ${native_status}, emulated ${emulated_status}")
endif()
if(native STREQUAL "" OR NOT native STREQUAL emulated)
  message(FATAL_ERROR "the digests differ")
endif()
