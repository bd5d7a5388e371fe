# The values the Java bridges leave to the build: the store page, the maker's social page and the
# game service's eleven identifiers (ten achievements in index order, one leaderboard). They reach only
# the files that use them, as compile definitions.

set(TALVEX_STORE_URL "market://details?id=com.hollin.talvex" CACHE STRING
    "Address of this application's page in the app store")
set(TALVEX_SOCIAL_URL "https://example.com/hollin" CACHE STRING
    "Address of the maker's page on a social network (placeholder)")
set(TALVEX_LEADERBOARD_ID "leaderboard-id-unset" CACHE STRING
    "The game service's identifier of the best-wave leaderboard")
set(TALVEX_ACHIEVEMENT_IDS
    "achievement-id-0-unset;achievement-id-1-unset;achievement-id-2-unset;achievement-id-3-unset;achievement-id-4-unset;achievement-id-5-unset;achievement-id-6-unset;achievement-id-7-unset;achievement-id-8-unset;achievement-id-9-unset"
    CACHE STRING "The game service's ten achievement identifiers, in index order, separated by ';'")

list(LENGTH TALVEX_ACHIEVEMENT_IDS talvex_achievement_count)
if(NOT talvex_achievement_count EQUAL 10)
  message(FATAL_ERROR "TALVEX_ACHIEVEMENT_IDS needs exactly 10 identifiers, got ${talvex_achievement_count}")
endif()
foreach(setting TALVEX_STORE_URL TALVEX_SOCIAL_URL TALVEX_LEADERBOARD_ID TALVEX_ACHIEVEMENT_IDS)
  if("${${setting}}" MATCHES "[\"\\\\\n]")
    message(FATAL_ERROR "${setting} may not contain quotes, backslashes or line breaks")
  endif()
endforeach()

set(TALVEX_BRIDGE_DIR ${CMAKE_CURRENT_LIST_DIR})

# Sets the definitions on the bridge files in the calling directory (where the target is made).
function(talvex_bridge_settings)
  set_source_files_properties(${TALVEX_BRIDGE_DIR}/DeviceCommunicator.cpp PROPERTIES COMPILE_DEFINITIONS
    "TALVEX_STORE_URL=\"${TALVEX_STORE_URL}\";TALVEX_SOCIAL_URL=\"${TALVEX_SOCIAL_URL}\"")
  set_source_files_properties(${TALVEX_BRIDGE_DIR}/GSCommunicator.cpp PROPERTIES COMPILE_DEFINITIONS
    "TALVEX_LEADERBOARD_ID=\"${TALVEX_LEADERBOARD_ID}\"")
  set(defs "")
  set(i 0)
  foreach(id ${TALVEX_ACHIEVEMENT_IDS})
    list(APPEND defs "TALVEX_ACHIEVEMENT_ID_${i}=\"${id}\"")
    math(EXPR i "${i} + 1")
  endforeach()
  set_source_files_properties(${TALVEX_BRIDGE_DIR}/../scenes/SplashLayer.cpp PROPERTIES COMPILE_DEFINITIONS
    "${defs}")
endfunction()
