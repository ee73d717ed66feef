# Puts the data folders beside the program: skin/, XML/ and DefaultData/ as links to the
# source tree, Font/ as copies of the system's font files (a missing one is left out).
foreach(dir skin XML DefaultData)
  if(EXISTS ${SRC}/${dir} AND NOT EXISTS ${DEST}/${dir})
    file(CREATE_LINK ${SRC}/${dir} ${DEST}/${dir} SYMBOLIC)
  endif()
endforeach()
file(MAKE_DIRECTORY ${DEST}/Font)
foreach(font ${FONTS})
  get_filename_component(name ${font} NAME)
  if(EXISTS ${font} AND NOT EXISTS ${DEST}/Font/${name})
    file(COPY ${font} DESTINATION ${DEST}/Font)
  endif()
endforeach()
