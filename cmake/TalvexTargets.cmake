# Every library of the game and its engine, declared once for every build that compiles them: the
# native build (top CMakeLists.txt), the browser build (web/), the fuzzers (fuzz/), the JNI tests
# (tests/jni/) and the Android library (proj.android/). Include this file and call the functions below.
#
# Each module is one target with an explicit list of sources: a new source file goes into its list. It links only the modules below it, and
# its public include folder is a folder of the build holding a link to its own sources alone
# (build/include/talvex_battle/battle -> Classes/battle), so `#include "battle/Board.h"` is spelled as
# always but compiles only in a target that links talvex_battle. Including a layer a module may not use
# fails the build.
#
# The stacks, each layer using only those before it:
#   engine: base (value types, log, files, the folder lock) -> render -> core -> audio -> platform backends
#   game:   model -> store -> bridge -> battle -> game -> scenes
# Variants are targets of their own, chosen by name: the PNG codec (libpng, stb) under render, and the
# Java side of the bridge (native stand-in, web, jni). Every module is also recorded as it is declared,
# and talvex_write_layers() writes the records out at configure time: tools/check-layers.py checks the
# same stacks over the #include lines from that file, with no list of its own.
#
# Settings read by the functions (set them before calling):
#   TALVEX_WARNINGS   compile options for our own sources (default -Wall -Wextra)
#   TALVEX_WERROR     ON adds -Werror to them (an option; CI's builds and the builds they start pass it)
#   TALVEX_STB_DIR    where stb's headers are (default /usr/include/stb)
#
# Adding a platform backend (engine/platform/NAME):
#   1. write a function _talvex_backend_NAME() below that calls talvex_module() with the backend's
#      sources, the engine modules it uses and its system libraries;
#   2. add NAME to the BACKENDS of the build's talvex_declare_engine() call;
#   3. link the executable or shared library to talvex_engine_NAME (proj.android/ does so for android).
include_guard(GLOBAL)

get_filename_component(TALVEX_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
if(NOT DEFINED TALVEX_WARNINGS)
  set(TALVEX_WARNINGS -Wall -Wextra)
endif()
# Off by default, so that a player's newer compiler with a new warning still builds the game.
option(TALVEX_WERROR "Make warnings in our own sources errors" OFF)
if(TALVEX_WERROR)
  list(APPEND TALVEX_WARNINGS -Werror)
endif()
if(NOT DEFINED TALVEX_STB_DIR)
  set(TALVEX_STB_DIR /usr/include/stb)
endif()
include(${TALVEX_ROOT}/Classes/bridge/BridgeSettings.cmake)

# Makes build/include/TARGET/SPELLING a link to TALVEX_ROOT/SOURCE for each SPELLING=SOURCE pair and
# returns that folder in OUT. Relinks only what changed, so a reconfigure touches no header.
function(_talvex_include_root target out)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(pair ${ARGN})
    string(REPLACE "=" ";" parts ${pair})
    list(GET parts 0 spelling)
    list(GET parts 1 source)
    set(link ${root}/${spelling})
    set(original ${TALVEX_ROOT}/${source})
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} current)
      if(current STREQUAL original)
        continue()
      endif()
      file(REMOVE ${link})
    endif()
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${original} ${link} SYMBOLIC)
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# talvex_module(TARGET [OBJECT] FOLDER dir [EXPOSE spelling=source ... | NO_INCLUDE_ROOT] SOURCES file ...
#               [LINKS target ...] [PRIVATE_LINKS ...] [SYSTEM_INCLUDES dir ...])
# A static library of the sources in FOLDER (relative to the repository); OBJECT when every object
# must reach what links it, exports nobody calls included. Its include root exposes FOLDER under its
# own spelling (Classes/battle as battle), or only the EXPOSE pairs when given.
function(talvex_module target)
  cmake_parse_arguments(ARG "NO_INCLUDE_ROOT;OBJECT" "FOLDER" "EXPOSE;SOURCES;LINKS;PRIVATE_LINKS;SYSTEM_INCLUDES"
                        ${ARGN})
  if(NOT ARG_NO_INCLUDE_ROOT AND NOT ARG_EXPOSE)
    string(REGEX REPLACE "^Classes/" "" spelling ${ARG_FOLDER})
    set(ARG_EXPOSE "${spelling}=${ARG_FOLDER}")
  endif()
  _talvex_record_layer(${target} FOLDER ${ARG_FOLDER} SOURCES ${ARG_SOURCES} LINKS ${ARG_LINKS} ${ARG_PRIVATE_LINKS}
                       EXPOSE ${ARG_EXPOSE})
  if(TALVEX_LAYERS_ONLY)
    return()
  endif()
  set(sources "")
  foreach(s ${ARG_SOURCES})
    list(APPEND sources ${TALVEX_ROOT}/${ARG_FOLDER}/${s})
  endforeach()
  if(ARG_OBJECT)
    add_library(${target} OBJECT ${sources})
  else()
    add_library(${target} STATIC ${sources})
  endif()
  if(NOT ARG_NO_INCLUDE_ROOT)
    _talvex_include_root(${target} root ${ARG_EXPOSE})
    target_include_directories(${target} PUBLIC ${root})
  endif()
  if(ARG_SYSTEM_INCLUDES)
    target_include_directories(${target} SYSTEM PRIVATE ${ARG_SYSTEM_INCLUDES})
  endif()
  target_compile_options(${target} PRIVATE ${TALVEX_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
endfunction()

# ---------------------------------------------------------------------------------------------------
# The engine.
#
# talvex_declare_engine(CODEC libpng|stb BACKENDS name ...)
# Declares talvex_engine_base, _render, _core, _audio, the chosen PNG codec, each backend named, and
# talvex_engine (an interface target for engine/Engine.h and everything it includes).
function(talvex_declare_engine)
  cmake_parse_arguments(ARG "" "CODEC" "BACKENDS" ${ARGN})

  # Core's value types, log, asset paths and safe file writes: what render needs of core, kept out of
  # core's scene graph so that core's nodes can draw with render without the two including each other.
  talvex_module(talvex_engine_base FOLDER engine/base EXPOSE engine/base=engine/base
    SOURCES AtomicFile.cpp FileCalls.cpp Files.cpp FolderLock.cpp Log.cpp NoLinkFile.cpp)
  # The run log's bytes: its writer, its reader and the step grid of platforms whose clock jitters.
  talvex_module(talvex_engine_runlog FOLDER engine/runlog EXPOSE engine/runlog=engine/runlog
    SOURCES ByteReader.cpp ByteWriter.cpp Checksum.cpp OfflineSeed.cpp RunLogReader.cpp RunLogWriter.cpp
      RunSeed.cpp StepGrid.cpp
    LINKS talvex_engine_base)

  _talvex_codec(${ARG_CODEC})

  talvex_module(talvex_engine_render FOLDER engine/render
    SOURCES AssetIds.cpp DrawList.cpp FontFace.cpp Fonts.cpp Images.cpp Rasteriser.cpp
    LINKS talvex_engine_base talvex_png_${ARG_CODEC}
    SYSTEM_INCLUDES ${TALVEX_STB_DIR})
  # The codec includes render's PngCodec.h and Images.h for the declarations it implements.
  target_include_directories(talvex_png_${ARG_CODEC} PRIVATE ${CMAKE_BINARY_DIR}/include/talvex_engine_render)
  _talvex_record_uses(talvex_png_${ARG_CODEC} talvex_engine_render)

  talvex_module(talvex_engine_core FOLDER engine/core
    SOURCES Action.cpp ActionManager.cpp App.cpp BlockPool.cpp ButtonMenu.cpp CompositeActions.cpp Director.cpp
            DrawListBuilder.cpp FixedStep.cpp HttpClient.cpp ImageButton.cpp Input.cpp InstantActions.cpp IntervalActions.cpp
            Label.cpp Node.cpp Redraw.cpp
            NullPlatform.cpp Platform.cpp Random.cpp Ref.cpp RunLogPlayer.cpp RunRecorder.cpp Scene.cpp Scheduler.cpp
            Sprite.cpp StageView.cpp View.cpp
    LINKS talvex_engine_render talvex_engine_runlog m)

  talvex_module(talvex_engine_audio FOLDER engine/audio SOURCES Audio.cpp NullAudio.cpp
    LINKS talvex_engine_core)

  # engine/Engine.h: everything a game needs from the engine, in one include.
  _talvex_record_layer(talvex_engine FOLDER engine EXPOSE engine/Engine.h=engine/Engine.h
    LINKS talvex_engine_core talvex_engine_audio talvex_engine_render)
  add_library(talvex_engine INTERFACE)
  _talvex_include_root(talvex_engine root engine/Engine.h=engine/Engine.h)
  target_include_directories(talvex_engine INTERFACE ${root})
  target_link_libraries(talvex_engine INTERFACE talvex_engine_core talvex_engine_audio talvex_engine_render)

  foreach(backend ${ARG_BACKENDS})
    if(NOT COMMAND _talvex_backend_${backend})
      message(FATAL_ERROR "talvex_declare_engine: no backend '${backend}' (see _talvex_backend_* here)")
    endif()
    cmake_language(CALL _talvex_backend_${backend})
  endforeach()
endfunction()

# The PNG codec that render's images decode with and screenshots are written with: libpng where the
# system has it, stb in the browser, which has no libpng. Each implements render/PngCodec.h.
function(_talvex_codec codec)
  if(codec STREQUAL "libpng")
    if(NOT TALVEX_LAYERS_ONLY)
      find_package(PNG REQUIRED)
    endif()
    talvex_module(talvex_png_libpng FOLDER engine/render NO_INCLUDE_ROOT SOURCES LibPngCodec.cpp
      LINKS talvex_engine_base PNG::PNG)
  elseif(codec STREQUAL "stb")
    talvex_module(talvex_png_stb FOLDER engine/render NO_INCLUDE_ROOT SOURCES StbPngCodec.cpp
      LINKS talvex_engine_base SYSTEM_INCLUDES ${TALVEX_STB_DIR})
  else()
    message(FATAL_ERROR "talvex_declare_engine: CODEC is libpng or stb, not '${codec}'")
  endif()
endfunction()

# The JSON writer of the state dump, which the browser's page writes too: a target of its own, since
# the rest of the headless backend does not build under emscripten.
function(_talvex_backend_json)
  talvex_module(talvex_engine_json FOLDER engine/platform/headless
    EXPOSE engine/platform/headless/JsonWriter.h=engine/platform/headless/JsonWriter.h
    SOURCES JsonWriter.cpp)
endfunction()

# No window, no GL: the fixed-step driver, its script and the JSON writer of its dump.
function(_talvex_backend_headless)
  if(NOT TARGET talvex_engine_json)
    _talvex_backend_json()
  endif()
  talvex_module(talvex_engine_headless FOLDER engine/platform/headless
    SOURCES HeadlessPlatform.cpp HeadlessScript.cpp ScriptPlayer.cpp
    LINKS talvex_engine_core talvex_engine_render talvex_engine_json)
endfunction()

# The GL ES 2 batch renderer shared by the desktop, browser and Android backends. The caller sets
# TALVEX_GL_LIBRARIES to what provides GLES2/gl2.h and its functions (nothing under emscripten).
function(_talvex_backend_gl)
  talvex_module(talvex_engine_gl FOLDER engine/platform/gl
    SOURCES GlAtlas.cpp GlEdges.cpp GlGlyphs.cpp GlProgram.cpp GlRenderer.cpp
    LINKS talvex_engine_core talvex_engine_render ${TALVEX_GL_LIBRARIES}
    SYSTEM_INCLUDES ${TALVEX_STB_DIR})
endfunction()

# SDL2 window and input, the GL renderer, SDL2_mixer sound; scripted runs reuse headless's script.
# The caller sets TALVEX_SDL_LIBRARIES and TALVEX_MIXER_INCLUDE_DIRS.
function(_talvex_backend_desktop)
  talvex_module(talvex_engine_desktop FOLDER engine/platform/desktop
    SOURCES DesktopPlatform.cpp MixerLibrary.cpp SdlAudio.cpp WindowPlacement.cpp WindowRaiseRequest.cpp
    LINKS talvex_engine_gl talvex_engine_headless talvex_engine_audio ${TALVEX_SDL_LIBRARIES})
  if(TALVEX_LAYERS_ONLY)
    return()
  endif()
  target_include_directories(talvex_engine_desktop PRIVATE ${TALVEX_MIXER_INCLUDE_DIRS})
  # Headers only: the library is loaded when the sound device opens (MixerLibrary). This is
  # SDL2_mixer's soname since its 2.0 release.
  target_compile_definitions(talvex_engine_desktop PRIVATE TALVEX_MIXER_LIBRARY="libSDL2_mixer-2.0.so.0")
  target_compile_definitions(talvex_engine_desktop INTERFACE TALVEX_HAS_DESKTOP=1)
endfunction()

# HTTP for the desktop and the headless driver, on cpp-httplib (with its OpenSSL support). The caller
# sets TALVEX_HTTPLIB_LIBRARIES to what provides httplib.h and its library.
function(_talvex_backend_net)
  talvex_module(talvex_engine_net FOLDER engine/platform/net
    SOURCES HttplibClient.cpp
    LINKS talvex_engine_core ${TALVEX_HTTPLIB_LIBRARIES})
  # The driver without it (the browser build's, the verifier under Node) keeps the null client.
  if(TARGET talvex_engine_net)
    target_compile_definitions(talvex_engine_net INTERFACE TALVEX_HAS_NET=1)
  endif()
endfunction()

# Emscripten: the page's canvas, input, Web Audio and the synced storage folder.
function(_talvex_backend_web)
  talvex_module(talvex_engine_web FOLDER engine/platform/web
    SOURCES WebAudio.cpp WebHttpClient.cpp WebInput.cpp WebPage.cpp WebPlatform.cpp WebScreenLock.cpp WebStorage.cpp
    LINKS talvex_engine_gl talvex_engine_audio)
  # The storage's pages in IndexedDB and localStorage are page-side code of their own, put before the
  # program's glue (the layer map's record of this module makes no target).
  if(TARGET talvex_engine_web)
    foreach(script WebStoragePages.js WebStorageFolder.js WebStorageCopy.js)
      target_link_options(talvex_engine_web INTERFACE
        "SHELL:--pre-js ${TALVEX_ROOT}/engine/platform/web/${script}")
    endforeach()
  endif()
endfunction()

# The Android host's backend: the surface the host hands over, its input and sound, the Java VM. An
# object library, so that the native methods the host's Java classes call are all in the shared
# library though nothing in it calls them. The caller sets TALVEX_ANDROID_LIBRARIES to what provides
# jni.h and android/log.h and the log library.
function(_talvex_backend_android)
  talvex_module(talvex_engine_android OBJECT FOLDER engine/platform/android
    SOURCES AndroidAudio.cpp AndroidJava.cpp AndroidLog.cpp AndroidNative.cpp AndroidPlatform.cpp
    LINKS talvex_engine_gl talvex_engine_audio ${TALVEX_ANDROID_LIBRARIES})
endfunction()

# ---------------------------------------------------------------------------------------------------
# The game.
#
# talvex_declare_game(BRIDGE native|web|jni SQLITE target [BRIDGE_LINKS ...])
# Declares one target per folder of Classes/ (talvex_model, _store, _bridge_<BRIDGE> with the alias
# talvex_bridge that the layers above link, _battle, _game, _scenes) and talvex_game_all, an interface
# target for all of them. Needs talvex_declare_engine() first.
function(talvex_declare_game)
  cmake_parse_arguments(ARG "" "BRIDGE;SQLITE" "BRIDGE_LINKS" ${ARGN})
  talvex_declare_store(SQLITE ${ARG_SQLITE})

  talvex_declare_bridge(${ARG_BRIDGE} LINKS ${ARG_BRIDGE_LINKS})
  add_library(talvex_bridge ALIAS talvex_bridge_${ARG_BRIDGE})

  talvex_module(talvex_battle FOLDER Classes/battle
    SOURCES BaseMissile.cpp Board.cpp BoardBg.cpp Boss.cpp DeathMissile.cpp DiceDot.cpp DiceTower.cpp
            ElecMissile.cpp Enemy.cpp EnemyEffect.cpp EnemyWay.cpp EnemyWayBg.cpp FireMissile.cpp
            IceMissile.cpp LinkControl.cpp PoisonMissile.cpp SpeedMissile.cpp
    LINKS talvex_bridge)

  talvex_module(talvex_game FOLDER Classes/game
    SOURCES ButtonImages.cpp CoinLabel.cpp FastButton.cpp GameBg.cpp GameScene.cpp GameUiLayer.cpp
            HowToPopUp.cpp HudDecor.cpp HudLabels.cpp InfoBalloon.cpp OptionBg.cpp OptionLayer.cpp
            PauseControl.cpp ProgressNoads.cpp SaveNotice.cpp SceneRoutes.cpp SpawnButton.cpp UpgradeDoc.cpp
            WaveOverlay.cpp
    LINKS talvex_battle)
  talvex_module(talvex_scenes FOLDER Classes/scenes
    SOURCES AppDelegate.cpp MenuBoardBg.cpp MenuDoc.cpp MenuScene.cpp MenuSceneBg.cpp RateUsPopUP.cpp
            ResultBg.cpp ResultScene.cpp RunWatch.cpp SceneDecor.cpp SplashLayer.cpp WatchScene.cpp WatchWorld.cpp
    LINKS talvex_game)

  # The identifiers of the game service and the store page, on the files that use them.
  talvex_bridge_settings()

  add_library(talvex_game_all INTERFACE)
  target_link_libraries(talvex_game_all INTERFACE talvex_scenes talvex_bridge)
endfunction()

# talvex_declare_store(SQLITE target)
# The two bottom folders alone, talvex_model and talvex_store (the fuzzers need no more).
function(talvex_declare_store)
  cmake_parse_arguments(ARG "" "SQLITE" "" ${ARGN})
  talvex_module(talvex_model FOLDER Classes/model
    SOURCES AssetCatalogue.cpp AssetCheck.cpp GameData.cpp GameRecordData.cpp ShieldData.cpp TransUtils.cpp
    LINKS talvex_engine)
  talvex_module(talvex_store FOLDER Classes/store
    SOURCES ExternalSeed.cpp ReplayedLosses.cpp RunLogTable.cpp RunStart.cpp SessionStarts.cpp StoreJournal.cpp StoreRepair.cpp
            StoreSql.cpp UserData.cpp
    LINKS talvex_model ${ARG_SQLITE})
endfunction()

# talvex_declare_bridge(native|web|jni [LINKS ...])
# talvex_bridge_<variant>: the bridge's calls with one form of the Java side that answers them.
#   native  the stand-in of desktop and headless runs: records calls, opens addresses with the desktop
#   web     the same stand-in with the browser's forms of opening an address and offering a share
#   jni     real JNI (Android, and the JNI tests' JVM); LINKS gives what provides jni.h and the JVM
# The JNI tests declare the jni variant next to the native build's own.
function(talvex_declare_bridge variant)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  set(common Communicator.cpp DeviceCommunicator.cpp GSCommunicator.cpp ReplayWatch.cpp SoundManager.cpp
      UpjuckCheck.cpp)
  set(standin native/AchievementsScreen.cpp native/GlobalBoardScreen.cpp native/LeaderboardScreen.cpp native/NativeCommunicator.cpp
      native/NativeGameService.cpp native/NativeJavaSide.cpp native/NativeToast.cpp native/ServiceClock.cpp
      native/ServiceRecord.cpp native/ServiceScreen.cpp native/UnlockBanner.cpp
      scores/PlayerName.cpp scores/ScoresAddress.cpp scores/ScoresClient.cpp scores/ScoresIdentity.cpp
      scores/ScoresOutbox.cpp)
  if(variant STREQUAL "native")
    set(own ${standin} native/BackKeyQuit.cpp native/PicturesFolder.cpp
        native/ShareOffer.cpp native/UrlOpener.cpp)
  elseif(variant STREQUAL "web")
    set(own ${standin} web/WebBackKeyQuit.cpp web/WebShareOffer.cpp
        web/WebUrlOpener.cpp)
  elseif(variant STREQUAL "jni")
    set(own jni/JniCommunicator.cpp jni/JniHelper.cpp)
  else()
    message(FATAL_ERROR "talvex_declare_bridge: the variants are native, web and jni, not '${variant}'")
  endif()
  talvex_module(talvex_bridge_${variant} FOLDER Classes/bridge EXPOSE bridge=Classes/bridge
    SOURCES ${common} ${own}
    LINKS talvex_store talvex_engine ${ARG_LINKS})
  # The layers above link talvex_bridge, which is one of these in each build.
  set_property(GLOBAL APPEND PROPERTY TALVEX_LAYER_BRIDGES talvex_bridge_${variant})
  if(TALVEX_LAYERS_ONLY)
    return()
  endif()
  # Each Java side has its platform's rating and social addresses.
  set(platform_native DESKTOP)
  set(platform_web WEB)
  set(platform_jni ANDROID)
  set(platform ${platform_${variant}})
  target_compile_definitions(talvex_bridge_${variant} PRIVATE
    "TALVEX_RATE_URL=\"${TALVEX_${platform}_RATE_URL}\"" "TALVEX_SOCIAL_URL=\"${TALVEX_${platform}_SOCIAL_URL}\"")
  talvex_bridge_settings()
endfunction()

# ---------------------------------------------------------------------------------------------------
# The layer map for tools/check-layers.py.
#
# _talvex_record_layer(TARGET FOLDER dir [SOURCES file ...] [LINKS target ...] [EXPOSE spelling=source ...])
# Records a module as declared (once; a second declaration of the same name changes nothing).
function(_talvex_record_layer target)
  cmake_parse_arguments(ARG "" "FOLDER" "SOURCES;LINKS;EXPOSE" ${ARGN})
  get_property(known GLOBAL PROPERTY TALVEX_LAYER_MODULES)
  if(target IN_LIST known)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY TALVEX_LAYER_MODULES ${target})
  set(sources "")
  foreach(s ${ARG_SOURCES})
    list(APPEND sources ${ARG_FOLDER}/${s})
  endforeach()
  set_property(GLOBAL PROPERTY TALVEX_LAYER_${target}_FOLDER ${ARG_FOLDER})
  set_property(GLOBAL PROPERTY TALVEX_LAYER_${target}_SOURCES ${sources})
  set_property(GLOBAL PROPERTY TALVEX_LAYER_${target}_LINKS ${ARG_LINKS})
  set_property(GLOBAL PROPERTY TALVEX_LAYER_${target}_EXPOSE ${ARG_EXPOSE})
endfunction()

# A module that includes another's headers without linking it (a codec and the render module it
# implements a part of).
function(_talvex_record_uses target other)
  set_property(GLOBAL APPEND PROPERTY TALVEX_LAYER_${target}_USES ${other})
endfunction()

function(_talvex_json_list out)
  set(items "")
  foreach(item ${ARGN})
    list(APPEND items "\"${item}\"")
  endforeach()
  list(JOIN items ", " joined)
  set(${out} "[${joined}]" PARENT_SCOPE)
endfunction()

# talvex_write_layers(FILE)
# Writes every module of every build as JSON: its folder, sources, include root, links and uses. The
# backends, codecs and bridge variants this build does not make are recorded too (without targets),
# so the map covers every file under engine/ and Classes/.
function(talvex_write_layers file)
  set(TALVEX_LAYERS_ONLY ON)
  get_property(known GLOBAL PROPERTY TALVEX_LAYER_MODULES)
  foreach(codec libpng stb)
    if(NOT talvex_png_${codec} IN_LIST known)
      _talvex_codec(${codec})
      _talvex_record_uses(talvex_png_${codec} talvex_engine_render)
    endif()
  endforeach()
  foreach(backend json headless net gl desktop web android)
    if(NOT talvex_engine_${backend} IN_LIST known)
      cmake_language(CALL _talvex_backend_${backend})
    endif()
  endforeach()
  foreach(variant native web jni)
    if(NOT talvex_bridge_${variant} IN_LIST known)
      talvex_declare_bridge(${variant})
    endif()
  endforeach()

  get_property(modules GLOBAL PROPERTY TALVEX_LAYER_MODULES)
  set(entries "")
  foreach(m ${modules})
    get_property(folder GLOBAL PROPERTY TALVEX_LAYER_${m}_FOLDER)
    set(fields "\"folder\": \"${folder}\"")
    foreach(key SOURCES LINKS EXPOSE USES)
      get_property(values GLOBAL PROPERTY TALVEX_LAYER_${m}_${key})
      _talvex_json_list(json ${values})
      string(TOLOWER ${key} name)
      string(APPEND fields ", \"${name}\": ${json}")
    endforeach()
    list(APPEND entries "    \"${m}\": {${fields}}")
  endforeach()
  list(JOIN entries ",\n" body)
  get_property(bridges GLOBAL PROPERTY TALVEX_LAYER_BRIDGES)
  list(REMOVE_DUPLICATES bridges)
  _talvex_json_list(alternatives ${bridges})
  file(CONFIGURE OUTPUT ${file} CONTENT
    "{\n  \"modules\": {\n${body}\n  },\n  \"alternatives\": {\"talvex_bridge\": ${alternatives}}\n}\n" @ONLY)
endfunction()
