# The installed layout: the executables and the files the program looks for in its own folder
# (the warning page, the shipped language files) share one program folder, since the program
# finds them beside its executable; bin/ holds links that start them.
set(HB_PROGRAM_FOLDER lib/hollenby)

# hb_install_program(target [LINK]): installs an executable into the program folder; LINK adds
# bin/<target>, a relative link to it, so the installed tree can be moved as a whole. The
# program follows the link to its own folder (Qt reads /proc/self/exe).
function(hb_install_program target)
  cmake_parse_arguments(P "LINK" "" "" ${ARGN})
  if(HOLLENBY_SANITIZE)
    return()
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${HB_PROGRAM_FOLDER})
  if(P_LINK)
    install(CODE "
      set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
      file(MAKE_DIRECTORY \"\${bin}\")
      message(STATUS \"Installing: \${bin}/${target}\")
      file(CREATE_LINK \"../${HB_PROGRAM_FOLDER}/${target}\" \"\${bin}/${target}\" SYMBOLIC)")
  endif()
endfunction()

# hb_install_program_files(file...): files the program reads from its own folder.
function(hb_install_program_files)
  if(NOT HOLLENBY_SANITIZE)
    install(FILES ${ARGN} DESTINATION ${HB_PROGRAM_FOLDER})
  endif()
endfunction()
