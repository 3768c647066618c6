# Cross toolchain: x86_64 mingw-w64, posix thread variant (std::mutex, GoogleTest).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KD_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KD_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KD_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KD_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KD_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Test executables run under Wine through the project's own launcher.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
