# The driver's sources in app/: the desktop's programs (app/CMakeLists.txt) and the browser build's
# verifier (web/CMakeLists.txt), which is the same driver compiled by emscripten, both take them from
# here, so a file added to the driver is in both.
set(TALVEX_APP_SOURCES AssetFolder.cpp Backend.cpp BuildInfo.cpp DataFolder.cpp IdentityCommands.cpp LogRecording.cpp
  LogReplay.cpp NotedEvents.cpp DriverOptions.cpp GameStateDump.cpp RunLogKeeper.cpp RunSummary.cpp StateDump.cpp
  WindowProgram.cpp main.cpp)
