# vs_install_manifest(NAME): at the end of an install, the files it put into
# the prefix, one a line relative to the prefix, in
# share/vsuite/manifests/NAME.txt, together with those an earlier install
# listed there; so that tools/uninstall.sh takes them out again without the
# build folder, whose install_manifest.txt the next install overwrites.
function(vs_install_manifest name)
  install(CODE "
    set(vs_prefix \"\${CMAKE_INSTALL_PREFIX}\")
    set(vs_root \"\$ENV{DESTDIR}\${vs_prefix}\")
    set(vs_manifest \"\${vs_root}/${CMAKE_INSTALL_DATADIR}/vsuite/manifests/${name}.txt\")
    set(vs_files)
    if(EXISTS \"\${vs_manifest}\")
      file(STRINGS \"\${vs_manifest}\" vs_files)
    endif()
    foreach(vs_file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
      string(FIND \"\${vs_file}\" \"\${vs_root}/\" vs_at)
      if(vs_at EQUAL 0)
        file(RELATIVE_PATH vs_file \"\${vs_root}\" \"\${vs_file}\")
      else()
        file(RELATIVE_PATH vs_file \"\${vs_prefix}\" \"\${vs_file}\")
      endif()
      list(APPEND vs_files \"\${vs_file}\")
    endforeach()
    list(REMOVE_DUPLICATES vs_files)
    list(SORT vs_files)
    list(JOIN vs_files \"\\n\" vs_text)
    file(WRITE \"\${vs_manifest}\" \"\${vs_text}\\n\")
    message(STATUS \"Installing: \${vs_manifest}\")" ALL_COMPONENTS)
endfunction()
