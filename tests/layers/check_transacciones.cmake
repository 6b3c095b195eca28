# A transaction has one home: the data layer's objects (src/data/transaccion.h).
# No source outside the data layer and the database engine below it (platform/ado)
# ends a transaction by itself, through a connection's BeginTrans, CommitTrans or
# RollbackTrans or by sending "COMMIT TRANSACTION" or "ROLLBACK TRANSACTION", nor
# declares a transaction class of its own. Run as
#   cmake -DSOURCE_DIR=<tree> -P check_transacciones.cmake
# It fails naming each file and line. Comment lines are not read.
cmake_minimum_required(VERSION 3.16)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_transacciones.cmake: SOURCE_DIR is not set")
endif()

set(homes "data/" "platform/ado/")
set(forbidden
  "(BeginTrans|CommitTrans|RollbackTrans)[ \t]*\\("
  "\"[^\"]*(COMMIT|ROLLBACK)[ \t]+TRAN"
  "class[ \t]+[A-Za-z_]*Transacci")

set(faults "")
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
foreach(rel IN LISTS files)
  set(home FALSE)
  foreach(h IN LISTS homes)
    string(FIND "${rel}" "${h}" at)
    if(at EQUAL 0)
      set(home TRUE)
    endif()
  endforeach()
  if(home)
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${rel}" lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*//")
      continue()
    endif()
    foreach(re IN LISTS forbidden)
      if(line MATCHES "${re}")
        string(STRIP "${line}" shown)
        string(APPEND faults "  src/${rel}: ${shown}\n")
        break()
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Transactions outside the data layer's objects:\n${faults}")
endif()
message(STATUS "Every transaction goes through the data layer's objects")
