# cmake --install build --prefix P: the programs in P/bin, their data in
# P/share/vorlanth (where platform::ProgramDataFolder looks from P/bin), the menu
# entry and icon in the freedesktop places, the udev rule where udev reads
# packaged rules. The folder variables are set in the top CMakeLists.txt so a
# target can install itself next to its definition.

install(TARGETS vorlanthctl RUNTIME DESTINATION ${VORLANTH_INSTALL_BINDIR})
foreach(program vorlanth vorlanth-audio)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${VORLANTH_INSTALL_BINDIR})
  endif()
endforeach()

# Data folders, copied (the build tree links them instead: src/app/StageData.cmake).
install(DIRECTORY skin XML DefaultData DESTINATION ${VORLANTH_INSTALL_DATADIR})
# Font/ holds only fonts the system lacks (the package depends on the font
# packages instead); SDK/ takes the audio chip libraries, Update/ the firmware
# updater. They exist even while empty, so the programs' messages name them.
foreach(folder ${VORLANTH_INSTALL_FONTDIR} ${VORLANTH_INSTALL_SDKDIR} ${VORLANTH_INSTALL_UPDATEDIR})
  install(DIRECTORY DESTINATION ${folder})
endforeach()

install(FILES packaging/vorlanth.desktop DESTINATION share/applications)
install(FILES skin/common/logo.svg DESTINATION share/icons/hicolor/scalable/apps RENAME vorlanth.svg)
# Session start in the tray, for users who copy it into ~/.config/autostart/.
install(FILES packaging/autostart/vorlanth.desktop DESTINATION ${VORLANTH_INSTALL_DATADIR}/autostart)
install(FILES packaging/udev/70-vorlanth.rules DESTINATION lib/udev/rules.d)
