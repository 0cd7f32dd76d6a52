# The Windows build, cross-built with MinGW by ./scripts/windows against a Qt built for
# Windows: Qt Serial Port is not there (the link has its own Win32 serial control), and
# QCoro is used through its headers alone, which hold all the program takes from it
# (QCoro::Task, waitFor, connect, qCoro(signal)).
set(VELMORA_QCORO_INCLUDE_DIR /usr/include/qcoro6 CACHE PATH
    "QCoro's installed headers (Debian's qcoro-qt6-dev), used by the Windows build")
if(NOT EXISTS ${VELMORA_QCORO_INCLUDE_DIR}/QCoro/QCoroTask)
  message(FATAL_ERROR "QCoro's headers are not in ${VELMORA_QCORO_INCLUDE_DIR}: install "
                      "qcoro-qt6-dev, or set VELMORA_QCORO_INCLUDE_DIR")
endif()
add_library(QCoro6::Core INTERFACE IMPORTED)
# Only QCoro's own folders: /usr/include itself holds Linux's headers, not Windows'.
set_target_properties(QCoro6::Core PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
  "${VELMORA_QCORO_INCLUDE_DIR};${VELMORA_QCORO_INCLUDE_DIR}/qcoro;${VELMORA_QCORO_INCLUDE_DIR}/QCoro")
target_link_libraries(QCoro6::Core INTERFACE Qt6::Core)

# The program's texts are compiled by the machine's own lrelease.
set(VELMORA_LRELEASE /usr/lib/qt6/bin/lrelease CACHE FILEPATH "lrelease of the building machine")
set(VELMORA_LUPDATE /usr/lib/qt6/bin/lupdate CACHE FILEPATH "lupdate of the building machine")

# The virtual phone plays on a Linux pseudo-terminal; the benchmarks and tests run on Linux.
set(VELMORA_BENCH OFF CACHE BOOL "" FORCE)

# GoogleTest from its source (Debian's libgtest-dev ships it; its build names GTest::gtest
# and GTest::gmock): there is no MinGW build of it.
set(VELMORA_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's source")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${VELMORA_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
