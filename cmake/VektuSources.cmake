# The engine is built as two static libraries whose sources are found by folder, so that a new
# file or folder needs no edit of any list:
#   VektuCore    - the foundation (memory, threads, files, strings, logging, math) and the
#                  system layer it sits on (folders, clocks, processor count). It never
#                  includes anything from the rest of the engine, and its tests are the ones
#                  that also run under the sanitizers.
#   VektuRuntime - everything else of the player.
set(VEKTU_CORE_FOLDERS
  Runtime/Allocator
  Runtime/Threads
  Runtime/Utilities
  Runtime/File
  Runtime/Math
  Runtime/Geometry
  # The triangle stripper: geometry that needs nothing but memory.
  External/Stripkit
  Runtime/Graphics/TriStripper
  # Vertex welding of collision meshes: positions and indices only.
  Runtime/Misc/MeshWelding
  # The meta flags of stored fields, which the core value types name in their Transfer templates.
  Runtime/Serialize/SerializationMetaFlags
  Platform/System
  # Pixel conversion and scaling: memory only.
  Platform/PixelBlit
  # The occlusion kit: memory only.
  Platform/OcclusionKit
  # The navigation library: memory only.
  External/Walkmesh
  # The networking kit's bit stream, addresses and wire messages, and the engine's view IDs and
  # state packer over it: the standard library, the core and the socket calls of the system. The
  # kit's peer over ENet is not core (VEKTU_CORE_EXCEPTIONS).
  Platform/NetKit
  Runtime/Network/NetworkViewID
  Runtime/Network/NetworkViewIDAllocator
  Runtime/Network/BitStreamPacker
  PlatformDependent/zIzedoRadiru/SystemInfo
  # The instance-ID table: memory only; its lock-free lookups are tested under the sanitizers.
  Runtime/BaseClasses/InstanceIdToObjectPtrHashMap
)
# File pairs or folders inside core folders that belong to the runtime: they link libraries that
# the core does not.
set(VEKTU_CORE_EXCEPTIONS
  Platform/NetKit/Peer
  Platform/NetKit/TableClient
  # They drive a peer.
  Platform/NetKit/NatTypeDetector
  Platform/NetKit/PunchThroughClient
)
set(VEKTU_RUNTIME_ROOTS Runtime Platform PlatformDependent External Libraries)
# The audio kit stands on the standard library, SDL2 and its decoding libraries alone: it is a
# library of its own (VektuAudioKit) that the runtime links, and its tests, benchmarks and fuzz
# targets build it by itself, its tests under the sanitizers too.
set(VEKTU_AUDIO_KIT_FOLDER Platform/AudioKit)

function(vektu_glob_sources out_var)
  set(result)
  foreach(entry IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${entry}/*.cpp ${CMAKE_SOURCE_DIR}/${entry}/*.c)
    # A file pair named without its extension is that one pair: a recursive glob would also take
    # every file of the same name in the folders below (Platform/System.cpp would match a
    # System.cpp of any platform layer).
    file(GLOB pair CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${entry}.cpp ${CMAKE_SOURCE_DIR}/${entry}.c)
    list(APPEND result ${found} ${pair})
  endforeach()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# The core's sources: its folders but for their exceptions.
function(vektu_glob_core_sources out_var)
  vektu_glob_sources(found ${VEKTU_CORE_FOLDERS})
  set(result)
  foreach(source IN LISTS found)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    vektu_is_core_path(is_core ${relative})
    if(is_core)
      list(APPEND result ${source})
    endif()
  endforeach()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# True when a path relative to the source root lies in one of the entries: a folder, or a file
# pair named without its extension.
function(vektu_path_in_entries out_var relative_path)
  set(${out_var} FALSE PARENT_SCOPE)
  foreach(entry IN LISTS ARGN)
    string(FIND "${relative_path}/" "${entry}/" folder_position)
    string(FIND "${relative_path}" "${entry}." file_position)
    if(folder_position EQUAL 0 OR file_position EQUAL 0)
      set(${out_var} TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# True when a path relative to the source root (or to Tests/ or Bench/) lies in the core: in one
# of its entries and in none of their exceptions.
function(vektu_is_core_path out_var relative_path)
  vektu_path_in_entries(in_core ${relative_path} ${VEKTU_CORE_FOLDERS})
  vektu_path_in_entries(excepted ${relative_path} ${VEKTU_CORE_EXCEPTIONS})
  if(in_core AND NOT excepted)
    set(${out_var} TRUE PARENT_SCOPE)
  else()
    set(${out_var} FALSE PARENT_SCOPE)
  endif()
endfunction()

# True when a path relative to the source root (or to Tests/ or Bench/) lies in the audio kit.
function(vektu_is_audio_kit_path out_var relative_path)
  string(FIND "${relative_path}/" "${VEKTU_AUDIO_KIT_FOLDER}/" position)
  if(position EQUAL 0)
    set(${out_var} TRUE PARENT_SCOPE)
  else()
    set(${out_var} FALSE PARENT_SCOPE)
  endif()
endfunction()
