add_executable(vslaunch vslaunch_main.cpp)
target_link_libraries(vslaunch PRIVATE launcher_core)
# The German block follows the English one in the program file as well.
vs_attach_catalogue(vslaunch vslaunch.eng.txt vslaunch.deu.txt)
install(TARGETS vslaunch RUNTIME DESTINATION bin)
vs_catalogue_files(vslaunch vslaunch.deu.txt)
