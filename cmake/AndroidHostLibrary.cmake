# The Android library (proj.android/) built with this host's compiler, as its own CMake project in
# build/android-host: jni.h from the JDK, GL ES 2 from Mesa, liblog from Debian's android-liblog-dev.
# The APK's library is the same project under the NDK; building it here on every build keeps it from
# rotting, and the JVM test (tests/engine/platform/android) loads it.
#
# Sets TALVEX_ANDROID_HOST_LIBRARY to the library's path and declares the target talvex_android_host.
# On by default where the tests are built: a developer's and CI's build. A player's build of the desktop
# game needs none of it.
option(TALVEX_ANDROID_HOST "Build the Android library for this host and run its JVM test" ${TALVEX_TESTS})
if(NOT TALVEX_ANDROID_HOST)
  return()
endif()
# The sanitizer build makes the library sanitized too, float-to-int overflow included (the pixel
# arithmetic of a surface size); a JVM can load it only with the sanitizers' runtimes preloaded, which
# TALVEX_ANDROID_HOST_PRELOAD names for the JVM test.
set(talvex_host_flags "")
set(talvex_host_link_flags "")
set(TALVEX_ANDROID_HOST_PRELOAD "")
if(TALVEX_SANITIZE)
  set(talvex_host_flags
    "-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=all")
  set(talvex_host_link_flags "${talvex_host_flags}")
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang links no runtime into a shared library unless asked, and its shared one holds both
    # sanitizers.
    string(APPEND talvex_host_link_flags " -shared-libsan")
    set(runtimes libclang_rt.asan-${CMAKE_SYSTEM_PROCESSOR}.so)
  else()
    set(runtimes libasan.so libubsan.so)
  endif()
  foreach(runtime ${runtimes})
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "The sanitizer build's Android library needs ${runtime} of ${CMAKE_CXX_COMPILER}")
    endif()
    list(APPEND TALVEX_ANDROID_HOST_PRELOAD ${path})
  endforeach()
  string(REPLACE ";" ":" TALVEX_ANDROID_HOST_PRELOAD "${TALVEX_ANDROID_HOST_PRELOAD}")
endif()

find_package(Java 17 COMPONENTS Development)
find_library(TALVEX_ANDROID_LIBLOG log PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/android NO_DEFAULT_PATH)
find_library(TALVEX_ANDROID_GLES GLESv2)
if(NOT Java_Development_FOUND OR NOT TALVEX_ANDROID_LIBLOG OR NOT TALVEX_ANDROID_GLES)
  message(FATAL_ERROR "The Android library for this host needs JDK 17, Debian's android-liblog-dev and "
                      "Mesa's GL ES 2 (tools/setup.sh installs them), or -DTALVEX_ANDROID_HOST=OFF")
endif()

include(ExternalProject)
set(TALVEX_ANDROID_HOST_DIR ${CMAKE_BINARY_DIR}/android-host)
set(TALVEX_ANDROID_HOST_LIBRARY ${TALVEX_ANDROID_HOST_DIR}/libtalvex.so)
ExternalProject_Add(talvex_android_host
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/proj.android
  BINARY_DIR ${TALVEX_ANDROID_HOST_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
             -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} -DTALVEX_WERROR=${TALVEX_WERROR}
             "-DCMAKE_C_FLAGS=${talvex_host_flags}" "-DCMAKE_CXX_FLAGS=${talvex_host_flags}"
             "-DCMAKE_SHARED_LINKER_FLAGS=${talvex_host_link_flags}"
  CMAKE_CACHE_ARGS -DTALVEX_ANDROID_RATE_URL:STRING=${TALVEX_ANDROID_RATE_URL}
                   -DTALVEX_ANDROID_SOCIAL_URL:STRING=${TALVEX_ANDROID_SOCIAL_URL}
                   -DTALVEX_LEADERBOARD_ID:STRING=${TALVEX_LEADERBOARD_ID}
                   "-DTALVEX_ACHIEVEMENT_IDS:STRING=${TALVEX_ACHIEVEMENT_IDS}"
  # Its own build decides what is out of date; this only makes sure it is asked every time.
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${TALVEX_ANDROID_HOST_LIBRARY})
