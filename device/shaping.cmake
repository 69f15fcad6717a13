vs_system_library(device_shaping shaping.cpp)
