# The part of `cmake --install` that leaves the sysop's files alone: the art of
# art/ and a VORLIN.CFG with the defaults go into the door directory only when
# it has none of its own (in any letter case).
set(door "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
file(GLOB present RELATIVE "${door}" "${door}/*")
string(TOUPPER "${present}" present_upper)

file(GLOB art RELATIVE "${VORLIN_ART_DIR}" "${VORLIN_ART_DIR}/*")
foreach(name ${art})
  string(TOUPPER "${name}" upper)
  list(FIND present_upper "${upper}" at)
  if(at GREATER -1)
    message(STATUS "Kept: ${door}/${name}")
  else()
    message(STATUS "Installing: ${door}/${name}")
    file(COPY "${VORLIN_ART_DIR}/${name}" DESTINATION "${door}")
  endif()
endforeach()

list(FIND present_upper "VORLIN.CFG" at)
if(at GREATER -1)
  message(STATUS "Kept: ${door}/VORLIN.CFG")
else()
  message(STATUS "Installing: ${door}/VORLIN.CFG (the default settings)")
  execute_process(COMMAND "${VORLIN_DEFAULT_CONFIG}" "${door}/VORLIN.CFG" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot write ${door}/VORLIN.CFG")
  endif()
endif()
