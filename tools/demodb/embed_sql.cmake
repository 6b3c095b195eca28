# Turns an SQL file into a C++ header holding its text as one string constant.
# Called at build time: cmake -DINPUT=<file.sql> -DOUTPUT=<header.h> -DNAME=<constant> -P embed_sql.cmake
file(READ "${INPUT}" text)
string(FIND "${text}" ")orbsql\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw-string delimiter )orbsql\"")
endif()
file(WRITE "${OUTPUT}.tmp" "// Generated from ${INPUT}; do not edit.\n#pragma once\n\nnamespace demodb::sql {\ninline constexpr const char ${NAME}[] = R\"orbsql(${text})orbsql\";\n}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
