# The LZMA SDK that Debian's lzma-dev ships as C sources beside its headers, compiled into small
# libraries of our own: the decoder for the player, the encoder (single-threaded: the package has
# no multi-threaded match finder) for tools only. It is not our code, so the project's warnings
# stay off for it. Callers include <lzma/LzmaDec.h> or <lzma/LzmaEnc.h>: the folder itself is put
# on no include path, since liblzma's headers share it.
# Included by the engine's build and by the fuzz targets' build (Tools/Fuzz).
if(TARGET VektuLzmaDecoder)
  return()
endif()

set(VEKTU_LZMA_SDK_FOLDER /usr/include/lzma)
foreach(source LzmaDec LzmaEnc LzFind)
  find_file(VEKTU_LZMA_${source}_SOURCE ${source}.c PATHS ${VEKTU_LZMA_SDK_FOLDER}
            NO_DEFAULT_PATH NO_CACHE REQUIRED)
endforeach()

add_library(VektuLzmaDecoder STATIC ${VEKTU_LZMA_LzmaDec_SOURCE})
target_compile_options(VektuLzmaDecoder PRIVATE -w)

add_library(VektuLzmaEncoder STATIC ${VEKTU_LZMA_LzmaEnc_SOURCE} ${VEKTU_LZMA_LzFind_SOURCE})
target_compile_definitions(VektuLzmaEncoder PRIVATE _7ZIP_ST)
target_compile_options(VektuLzmaEncoder PRIVATE -w)
