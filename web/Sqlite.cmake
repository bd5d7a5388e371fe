# SQLite for the browser build: the amalgamation fetched by fetch-sqlite.sh (pinned npm tarball,
# cached in the build folder), built single-threaded, without loadable extensions, and keeping
# SQLite's default rollback journal (no WAL: the in-memory file system has no shared memory).
execute_process(
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/fetch-sqlite.sh ${TALVEX_SQLITE_DIR}
  RESULT_VARIABLE talvex_sqlite_fetch)
if(NOT talvex_sqlite_fetch EQUAL 0)
  message(FATAL_ERROR "the SQLite amalgamation could not be fetched (web/fetch-sqlite.sh)")
endif()

add_library(talvex_sqlite STATIC ${TALVEX_SQLITE_DIR}/sqlite3.c)
target_include_directories(talvex_sqlite SYSTEM PUBLIC ${TALVEX_SQLITE_DIR})
target_compile_definitions(talvex_sqlite PRIVATE
  SQLITE_THREADSAFE=0
  SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_OMIT_WAL
  SQLITE_DEFAULT_MEMSTATUS=0
  SQLITE_OMIT_DEPRECATED
  SQLITE_OMIT_SHARED_CACHE
  SQLITE_DQS=0)
# Third-party code: its warnings are not ours to fix.
target_compile_options(talvex_sqlite PRIVATE -w)
