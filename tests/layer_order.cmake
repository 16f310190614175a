# Checks the includes of src/ against the table of docs/design.md: each folder includes its own
# files and the folders the table lets it include, nothing else, and only platform/ reaches the
# operating system itself.
#   platform < base < nodelist, database < report < run;  dump beside run
# nodelist and database are peers (neither includes the other), report includes database, run
# includes every folder, and dump (netdelt-dump) includes database, base and platform.
# Run as: cmake -DSOURCE_DIR=<src> -P layer_order.cmake
cmake_minimum_required(VERSION 3.25)
set(layers platform base nodelist database report run dump)
set(allowed_platform "")
set(allowed_base platform)
set(allowed_nodelist base platform)
set(allowed_database base platform)
set(allowed_report database base platform)
set(allowed_run report database nodelist base platform)
set(allowed_dump database base platform)

# System headers through which a program reaches the operating system: files, directories,
# descriptors, signals, the console's streams. Outside platform/ the program goes through the
# platform's calls instead, so that one file per system holds what differs between them.
set(system_headers
    "dirent\\.h" "fcntl\\.h" "unistd\\.h" "sys/.*" "io\\.h" "direct\\.h" "signal\\.h" "csignal"
    "[Ww]in[A-Za-z0-9_]*\\.h" "filesystem" "fstream" "iostream")
# <cstdio> is allowed for snprintf; its streams and file calls are not. std::remove of
# <algorithm> reads like remove() of <cstdio> here: use erase or remove_if outside platform/.
set(stream_calls
    "fopen|freopen|fdopen|fread|fwrite|fclose|fflush|fseek|fseeko|ftell|ftello|rewind|fgetpos|fsetpos"
    "|fgets|fgetc|getc|getchar|gets|fputs|fputc|putc|putchar|puts|printf|fprintf|vprintf|vfprintf"
    "|scanf|fscanf|perror|remove|rename|tmpfile|tmpnam|setbuf|setvbuf|fileno|popen|pclose|feof|ferror"
    "|clearerr")
string(JOIN "" stream_calls ${stream_calls})
set(call_regex "(^|[^A-Za-z0-9_.>])((std)?::)?(${stream_calls})[ \t]*\\(")
set(stream_regex "(^|[^A-Za-z0-9_])(stdin|stdout|stderr)([^A-Za-z0-9_]|$)")

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cc)
list(SORT sources)
set(faults 0)
set(checked 0)
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${source}")
  if(NOT folder IN_LIST layers)
    message(SEND_ERROR "${source}: folder ${folder} is in no layer")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  # Also "#  include" and includes indented inside #if blocks.
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    math(EXPR checked "${checked} + 1")
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" named "${line}")
    if(named MATCHES "^<([^>]+)>")
      set(header "${CMAKE_MATCH_1}")
      if(folder STREQUAL "platform")
        continue()
      endif()
      foreach(pattern IN LISTS system_headers)
        if(header MATCHES "^${pattern}$")
          message(SEND_ERROR "${source}: includes <${header}>, which reaches the operating system: only "
                             "platform/ may include it (${line})")
          math(EXPR faults "${faults} + 1")
          break()
        endif()
      endforeach()
      continue()
    endif()
    string(REGEX MATCH "^\"([^/\"]+)/" target "${named}")
    set(target "${CMAKE_MATCH_1}")
    if(target STREQUAL folder)
      continue()
    endif()
    if(NOT target IN_LIST layers)
      message(SEND_ERROR "${source}: ${line} names no layer's folder")
      math(EXPR faults "${faults} + 1")
    elseif(NOT target IN_LIST allowed_${folder})
      string(REPLACE ";" ", " may "${allowed_${folder}}")
      if(may STREQUAL "")
        set(may "no other folder")
      endif()
      message(SEND_ERROR "${source}: ${folder}/ may not include ${target}/ "
                         "(docs/design.md lets it include ${may}): ${line}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()

  if(folder STREQUAL "platform")
    continue()
  endif()
  # The C library's streams and file calls, in code: comments and string literals left out.
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "(${stream_calls}|stdin|stdout|stderr)")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "\\\\." "" code "${line}")
    string(REGEX REPLACE "\"[^\"]*\"" "\"\"" code "${code}")
    string(REGEX REPLACE "'[^']*'" "''" code "${code}")
    string(REGEX REPLACE "/\\*.*\\*/" "" code "${code}")
    string(REGEX REPLACE "//.*$" "" code "${code}")
    if(code MATCHES "${call_regex}")
      set(call "${CMAKE_MATCH_4}")
    elseif(code MATCHES "${stream_regex}")
      set(call "${CMAKE_MATCH_2}")
    else()
      continue()
    endif()
    string(STRIP "${line}" shown)
    message(SEND_ERROR "${source}: uses ${call} of <cstdio>, which reaches the operating system: only "
                       "platform/ may (${shown})")
    math(EXPR faults "${faults} + 1")
  endforeach()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) or call(s) against the layers of docs/design.md")
endif()
message(STATUS "layer order: ${checked} includes checked, every one to a folder the layer may include")
