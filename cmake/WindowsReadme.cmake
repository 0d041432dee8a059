# cmake -DPROGRAM=<polygons.exe> -DTEMPLATE=<read-me> -DOUTPUT=<README.txt> -DWINE=<wine.sh>
#       -DWINEPREFIX=<folder> -P WindowsReadme.cmake
# The Windows read-me with the report that this build's polygons.exe prints for "abc" typed
# where it expects a number, so that its locations are the shipped program's own.
cmake_minimum_required(VERSION 3.25)
set(ENV{WINEPREFIX} ${WINEPREFIX})
get_filename_component(work ${OUTPUT} DIRECTORY)
set(input ${work}/readme-input.txt)
file(WRITE ${input} "abc\n")

execute_process(COMMAND sh ${WINE} start TIMEOUT 300 RESULT_VARIABLE started)
if(started EQUAL 0)
  execute_process(COMMAND sh ${WINE} ${PROGRAM} INPUT_FILE ${input} OUTPUT_VARIABLE output
                  ERROR_QUIET TIMEOUT 120 RESULT_VARIABLE status)
endif()
execute_process(COMMAND sh ${WINE} stop TIMEOUT 60)
file(REMOVE ${input})
if(NOT started EQUAL 0 OR NOT status EQUAL 106)
  message(FATAL_ERROR "polygons.exe under Wine: start ${started}, exit ${status}, no report")
endif()

# The report's lines, indented, with the CR LF of the read-me; its final empty line left out.
string(REPLACE "\r" "" output "${output}")
string(FIND "${output}" "Runtime error" at)
set(count 0)
if(at GREATER_EQUAL 0)
  string(SUBSTRING "${output}" ${at} -1 report)
  string(REGEX MATCHALL "[^\n]+" lines "${report}")
  list(LENGTH lines count)
endif()
if(NOT count EQUAL 3)
  message(FATAL_ERROR "polygons.exe under Wine wrote no three-line report:\n${output}")
endif()
list(TRANSFORM lines PREPEND "  ")
list(JOIN lines "\r\n" polygons_report)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY NEWLINE_STYLE CRLF)
