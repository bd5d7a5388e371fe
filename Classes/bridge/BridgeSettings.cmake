# The values the Java bridges leave to the build: the rating page, the maker's social page and the
# game service's eleven identifiers (ten achievements in index order, one leaderboard). They reach only
# the files that use them, as compile definitions.

# The rating page (the rate-us question's yes) and the maker's social page, per platform: an
# app-store address is right only on Android, so the desktop and the browser have their own, a web page
# where the game is published. An empty one is unset: the rate-us question is never asked and the
# social button is not shown.
set(TALVEX_ANDROID_RATE_URL "" CACHE STRING
    "Android: address of this application's page in the app store (empty: none)")
set(TALVEX_ANDROID_SOCIAL_URL "" CACHE STRING "Android: address of the maker's social page (empty: none)")
set(TALVEX_DESKTOP_RATE_URL "" CACHE STRING "Desktop: web page to rate the game on (empty: none)")
set(TALVEX_DESKTOP_SOCIAL_URL "" CACHE STRING "Desktop: address of the maker's social page (empty: none)")
set(TALVEX_WEB_RATE_URL "" CACHE STRING "Browser: web page to rate the game on (empty: none)")
set(TALVEX_WEB_SOCIAL_URL "" CACHE STRING "Browser: address of the maker's social page (empty: none)")
set(talvex_address_settings TALVEX_ANDROID_RATE_URL TALVEX_ANDROID_SOCIAL_URL TALVEX_DESKTOP_RATE_URL
    TALVEX_DESKTOP_SOCIAL_URL TALVEX_WEB_RATE_URL TALVEX_WEB_SOCIAL_URL)
foreach(setting ${talvex_address_settings})
  # The example domains are for documents; one in a build would reach the player.
  if("${${setting}}" MATCHES "^[a-z]+://([^/]*\\.)?example\\.(com|org|net)(/|$)")
    message(FATAL_ERROR "${setting} is an example address (${${setting}}); set the real one or leave it empty")
  endif()
endforeach()
foreach(setting TALVEX_DESKTOP_RATE_URL TALVEX_DESKTOP_SOCIAL_URL TALVEX_WEB_RATE_URL TALVEX_WEB_SOCIAL_URL)
  if(NOT "${${setting}}" STREQUAL "" AND NOT "${${setting}}" MATCHES "^https?://[^/]")
    message(FATAL_ERROR "${setting} must be an http or https address, or empty; got ${${setting}}")
  endif()
endforeach()
# The online scores service (server/): its address, built in. Empty, as the Debian package ships it:
# no global tab, and nothing is ever sent. The desktop's --scores and the browser's scores.json
# beside the site override it.
set(TALVEX_SCORES_URL "" CACHE STRING "Address of the online scores service, http or https (empty: none)")
if(NOT "${TALVEX_SCORES_URL}" STREQUAL "" AND NOT "${TALVEX_SCORES_URL}" MATCHES "^https?://[A-Za-z0-9.:\\[\\]-]+(/[A-Za-z0-9._~/-]*)?$")
  message(FATAL_ERROR "TALVEX_SCORES_URL must be an http or https address, or empty; got ${TALVEX_SCORES_URL}")
endif()
list(APPEND talvex_address_settings TALVEX_SCORES_URL)

# The game service's identifiers, given by the service when the game is registered there. Empty until
# then: the Java side is handed an empty identifier, and the stand-in of the desktop and the browser
# needs none.
set(TALVEX_LEADERBOARD_ID "" CACHE STRING "The game service's identifier of the best-wave leaderboard")
set(TALVEX_ACHIEVEMENT_IDS "" CACHE STRING
    "The game service's ten achievement identifiers, in index order, separated by ';' (empty: none)")

list(LENGTH TALVEX_ACHIEVEMENT_IDS talvex_achievement_count)
if(NOT talvex_achievement_count EQUAL 0 AND NOT talvex_achievement_count EQUAL 10)
  message(FATAL_ERROR "TALVEX_ACHIEVEMENT_IDS needs exactly 10 identifiers, got ${talvex_achievement_count}")
endif()
foreach(setting ${talvex_address_settings} TALVEX_LEADERBOARD_ID TALVEX_ACHIEVEMENT_IDS)
  if("${${setting}}" MATCHES "[\"\\\\\n]")
    message(FATAL_ERROR "${setting} may not contain quotes, backslashes or line breaks")
  endif()
endforeach()

set(TALVEX_BRIDGE_DIR ${CMAKE_CURRENT_LIST_DIR})

# Sets the definitions on the bridge files in the calling directory (where the target is made).
function(talvex_bridge_settings)
  set_source_files_properties(${TALVEX_BRIDGE_DIR}/GSCommunicator.cpp PROPERTIES COMPILE_DEFINITIONS
    "TALVEX_LEADERBOARD_ID=\"${TALVEX_LEADERBOARD_ID}\"")
  set_source_files_properties(${TALVEX_BRIDGE_DIR}/scores/ScoresAddress.cpp PROPERTIES COMPILE_DEFINITIONS
    "TALVEX_SCORES_URL=\"${TALVEX_SCORES_URL}\"")
  set(defs "")
  set(i 0)
  foreach(id ${TALVEX_ACHIEVEMENT_IDS})
    list(APPEND defs "TALVEX_ACHIEVEMENT_ID_${i}=\"${id}\"")
    math(EXPR i "${i} + 1")
  endforeach()
  set_source_files_properties(${TALVEX_BRIDGE_DIR}/../scenes/SplashLayer.cpp PROPERTIES COMPILE_DEFINITIONS
    "${defs}")
endfunction()
