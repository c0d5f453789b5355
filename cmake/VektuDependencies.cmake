# Libraries from Debian that the engine links. Every one is installed by Scripts/install-deps.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)
# SHA-1 for the system layer (Platform/System).
pkg_check_modules(CRYPTO REQUIRED IMPORTED_TARGET libcrypto)
# The URL loader of the system layer (Platform/System) runs on libcurl; nothing else includes it.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
# TLS of the loopback HTTP server that tests and benchmarks run (Tools/LoopbackHttpServer).
pkg_check_modules(SSL REQUIRED IMPORTED_TARGET libssl)
# PNG encoding and decoding of images and screenshots, JPEG decoding.
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
# The simulation beneath the physics kit layer (Platform/PhysicsKit). Only that layer's sources see
# its headers: everything else reaches physics through the layer's own interface.
# The audio kit's decoders (Platform/AudioKit): Ogg Vorbis, MPEG audio, WAV and AIFF.
pkg_check_modules(AUDIO_DECODERS REQUIRED IMPORTED_TARGET vorbisfile libmpg123 sndfile)
pkg_check_modules(BULLET REQUIRED bullet)
# Connections of the networking kit's peer (Platform/NetKit/Peer.cpp, the only file that includes
# its header).
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
# Movie reading and writing of the device layer (Platform/Devices/Movie*.cpp).
pkg_check_modules(MOVIE_CODECS REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
set(VEKTU_BULLET_COMPILE_OPTIONS ${BULLET_CFLAGS_OTHER})
foreach(folder IN LISTS BULLET_INCLUDE_DIRS)
  list(APPEND VEKTU_BULLET_COMPILE_OPTIONS -isystem ${folder})
endforeach()
if(VEKTU_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

if(VEKTU_BUILD_MANAGED)
  pkg_check_modules(MONO REQUIRED IMPORTED_TARGET mono-2)
  find_program(VEKTU_MCS mcs REQUIRED)
  # The runtime's own command runs managed programs of the build (the realtime client's fuzzer).
  find_program(VEKTU_MONO mono REQUIRED)
  # Debian's Boehm build of the runtime ships no pkg-config file of its own: the collector does
  # not move objects, which the engine relies on when it keeps raw pointers into managed data.
  find_library(VEKTU_MONO_BOEHM monoboehm-2.0 REQUIRED)
  add_library(Vektu::Mono INTERFACE IMPORTED)
  target_include_directories(Vektu::Mono INTERFACE ${MONO_INCLUDE_DIRS})
  target_compile_options(Vektu::Mono INTERFACE ${MONO_CFLAGS_OTHER})
  target_link_libraries(Vektu::Mono INTERFACE ${VEKTU_MONO_BOEHM} Threads::Threads ${CMAKE_DL_LIBS})
endif()

# The player's graphics and window: OpenGL ES 1.1 is called directly by the engine; EGL and SDL2
# only by Platform/Shell. Extension entry points are resolved at run time (Platform/Shell), so
# their prototypes are declared for every caller.
pkg_check_modules(GLESV1 REQUIRED IMPORTED_TARGET glesv1_cm)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
find_package(SDL2 REQUIRED)
# Xlib: the window tests read what a window shows back from the X server.
find_package(X11 REQUIRED)
add_library(Vektu::GLES INTERFACE IMPORTED)
target_link_libraries(Vektu::GLES INTERFACE PkgConfig::GLESV1)
target_compile_definitions(Vektu::GLES INTERFACE GL_GLEXT_PROTOTYPES)
