# Runs layer_order.cmake on small trees, each one a clean tree with one more file, and checks
# that it refuses every include and call that docs/design.md forbids, naming the file, and lets
# the allowed ones through.
# Run as: cmake -DCHECKER=<layer_order.cmake> -DWORK_DIR=<scratch directory> -P layer_order_test.cmake
cmake_minimum_required(VERSION 3.25)

# Every folder with the includes the table lets it have: this tree passes. Each entry is a
# file's name and its text.
set(clean_tree
    "platform/posix.cc|#include <unistd.h>\n#include <cstdio>\n#include \"platform/platform.h\"\n\
std::fopen(name, \"rb\")"
    "platform/windows.cc|#include <windows.h>\n#include <io.h>"
    "base/file.cc|#include \"base/file.h\"\n#include \"platform/platform.h\"\n#include <string>"
    "nodelist/entry.cc|#include \"base/file.h\"\n#include \"platform/error_numbers.h\""
    "database/record.cc|#include \"base/file.h\"\n#include \"platform/platform.h\""
    "report/report.cc|#include \"database/record.h\"\n#include \"base/file.h\"\n#include <cstdio>\n\
std::snprintf(text, size, \"%02d\", value)"
    "run/main.cc|#include \"report/report.h\"\n#include \"nodelist/entry.h\"\n#include \"database/record.h\""
    "dump/dump_main.cc|#include \"database/record.h\"\n#include \"base/console.h\"\n\
#include \"platform/platform.h\""
    "dump/words.cc|// Not std::fopen(name), nor stdout: only words.\n\
std::string text = \"fopen(name) to stdout\"\nlist.remove(x)\nrenamed->rename(y)")

# What layer_order.cmake must say about the clean tree with one more file: "" when it passes,
# else a piece of its message.
set(cases
    "||"
    "base/text.cc|#include <cstdio>\nint n = std::snprintf(buffer, size, \"%d\", 1)|"
    "run/lock.cc|#include \"base/run_lock.h\"\n#include \"dump/x.h\"|run/lock.cc: run/ may not include dump/"
    "database/node_record.h|#include \"nodelist/entry.h\"|\
database/node_record.h: database/ may not include nodelist/"
    "nodelist/entry.h|#include \"database/record.h\"|nodelist/entry.h: nodelist/ may not include database/"
    "report/report.h|#include \"nodelist/entry.h\"|report/report.h: report/ may not include nodelist/"
    "dump/listing.cc|#include \"report/report.h\"|dump/listing.cc: dump/ may not include report/"
    "dump/listing.cc|#include \"nodelist/entry.h\"|dump/listing.cc: dump/ may not include nodelist/"
    "dump/listing.cc|#include \"run/main.h\"|dump/listing.cc: dump/ may not include run/"
    "base/file.h|#include \"database/record.h\"|base/file.h: base/ may not include database/"
    "platform/platform.h|#include \"base/file.h\"|\
platform/platform.h: platform/ may not include base/ (docs/design.md lets it include no other folder)"
    "run/main.h|#include \"helpers.h\"|run/main.h: #include \"helpers.h\" names no layer's folder"
    "tools/extra.cc|int x|tools/extra.cc: folder tools is in no layer"
    "base/file.cc|#include <fcntl.h>|\
base/file.cc: includes <fcntl.h>, which reaches the operating system"
    "nodelist/search.cc|#ifdef _WIN32\n#  include <unistd.h>\n#endif|nodelist/search.cc: includes <unistd.h>"
    "database/data_file.cc|#include <sys/stat.h>|database/data_file.cc: includes <sys/stat.h>"
    "run/main.cc|#include <windows.h>|run/main.cc: includes <windows.h>"
    "dump/listing.cc|#include <filesystem>|dump/listing.cc: includes <filesystem>"
    "report/report.cc|#include <dirent.h>|report/report.cc: includes <dirent.h>"
    "base/console.cc|#include <iostream>|base/console.cc: includes <iostream>"
    "run/signals.cc|#include <csignal>|run/signals.cc: includes <csignal>"
    "nodelist/reader.cc|#include <fstream>|nodelist/reader.cc: includes <fstream>"
    "dump/listing.cc|std::FILE* file = std::fopen(name.c_str(), \"rb\")|\
dump/listing.cc: uses fopen of <cstdio>"
    "dump/exit.cc|  std::fwrite(line.data(), 1, line.size(), out)|dump/exit.cc: uses fwrite of <cstdio>"
    "run/put.cc|if (::rename(from, to) != 0) return|run/put.cc: uses rename of <cstdio>"
    "base/temporary.cc|remove (name.c_str())|base/temporary.cc: uses remove of <cstdio>"
    "base/console.cc|write(text, stderr)|base/console.cc: uses stderr of <cstdio>")

set(number 0)
set(failures 0)
foreach(case IN LISTS cases)
  math(EXPR number "${number} + 1")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 extra_name)
  list(GET parts 1 extra_text)
  list(GET parts 2 expected)
  set(tree ${WORK_DIR}/case${number}/src)
  file(REMOVE_RECURSE ${WORK_DIR}/case${number})
  foreach(entry IN LISTS clean_tree)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 name)
    list(GET entry 1 text)
    file(WRITE ${tree}/${name} "${text}\n")
  endforeach()
  if(NOT extra_name STREQUAL "")
    file(APPEND ${tree}/${extra_name} "${extra_text}\n")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECKER}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake wraps long messages: the words are compared with their line breaks taken out.
  string(REGEX REPLACE "[ \t]*\n[ \t]*" " " said "${out}${err}")
  if(expected STREQUAL "")
    if(NOT status EQUAL 0)
      message(SEND_ERROR "case ${number} (${extra_name}): refused what the layers allow:\n${err}")
      math(EXPR failures "${failures} + 1")
    endif()
  else()
    string(FIND "${said}" "${expected}" at)
    if(status EQUAL 0 OR at EQUAL -1)
      message(SEND_ERROR "case ${number} (${extra_name}): status ${status}, wanted a refusal with "
                         "\"${expected}\"; said:\n${out}${err}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of ${number} cases came out wrong")
endif()
message(STATUS "layer order check: ${number} cases came out as the layers say")
