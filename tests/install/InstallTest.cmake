# Installs the build into a fresh prefix and plays the installed game from
# outside the build tree: it must find its content beside itself, take
# --content as an override, and stop with one clear message and a non-zero
# exit when its content is gone (never falling back on the source tree).
# Run with -DBUILD_DIR=...; it works in a fresh folder outside the build tree.
set(tmp "$ENV{TMPDIR}")
if(NOT tmp)
  set(tmp /tmp)
endif()
string(RANDOM LENGTH 12 tag)
set(WORK "${tmp}/cm-install-${tag}")
file(MAKE_DIRECTORY "${WORK}")
set(prefix "${WORK}/prefix")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f bin/hidden_objects lib/copper_moths/libhidden_objects_module.so lib/copper_moths/libcm_runtime.so
          share/copper_moths/game/sceneData.xml share/copper_moths/ui/config.xml)
  if(NOT EXISTS "${prefix}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# Moved after installing: nothing may point back at the install prefix either.
set(moved "${WORK}/moved")
file(RENAME "${prefix}" "${moved}")
set(game "${moved}/bin/hidden_objects")
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{XDG_DATA_HOME} "${WORK}/data")

execute_process(COMMAND "${game}" --headless --frames 90 --save-dir "${WORK}/save" --screenshot "${WORK}/menu.png"
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed (${rc}):\n${out}\n${err}")
endif()
if(err MATCHES "start-up picture missing|missing picture")
  message(FATAL_ERROR "the installed game did not find its content:\n${err}")
endif()

# Without its content: one message, a non-zero exit, no game of placeholders.
file(RENAME "${moved}/share/copper_moths" "${moved}/share/elsewhere")
execute_process(COMMAND "${game}" --headless --frames 5 --save-dir "${WORK}/save"
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the game ran without its content:\n${err}")
endif()
if(NOT err MATCHES "no game content in")
  message(FATAL_ERROR "no clear message for the missing content:\n${err}")
endif()
string(REGEX MATCHALL "\n" lines "${err}")
list(LENGTH lines count)
if(count GREATER 1)
  message(FATAL_ERROR "more than one line for the missing content:\n${err}")
endif()

# --content overrides the install's folder.
execute_process(COMMAND "${game}" --headless --frames 30 --save-dir "${WORK}/save" --content "${moved}/share/elsewhere"
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--content was not taken (${rc}):\n${err}")
endif()
file(REMOVE_RECURSE "${WORK}")
