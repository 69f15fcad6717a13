# The Striker's work in a DOOM-engine control block, shared by both launchers.
vs_system_library(device_doom_engine striker_doom_engine.cpp)
target_link_libraries(device_doom_engine PUBLIC device_shaping)
