/*
 * Turns one list of names into the numbers that pick an allocator. The list macro takes another
 * macro and applies it to each name, so the enum, the constants and the name table in
 * MemLabelId.cpp all keep the same order. The enum gives each label its number by position, and
 * the constants copy those numbers into MemLabelId, the int that the allocation functions take.
 * The memory manager indexes its maps with them.
 */
#pragma once

// Memory labels: every allocation names what its memory is for. A label picks the allocator that
// serves it and is named in failure reports. Labels 0-72 are lasting memory, 73 separates them
// from their temporary twins 74-146 (the twin of label i is 74 + i), which the calling thread's
// temporary stack allocator serves and their owners free in reverse order.

// The labels in number order; each becomes kMem<Name> and its temporary twin kMem<Name>Temp.
#define VEKTU_MEMORY_LABELS(LABEL)                                                                 \
    LABEL(Default)                                                                                 \
    LABEL(Permanent)                                                                               \
    LABEL(NewDelete)                                                                               \
    LABEL(MallocFree)                                                                              \
    LABEL(PVS)                                                                                     \
    LABEL(DynamicGeometry)                                                                         \
    LABEL(VertexData)                                                                              \
    LABEL(ImmediateGeometry)                                                                       \
    LABEL(Geometry)                                                                                \
    LABEL(BatchedGeometry)                                                                         \
    LABEL(Particles)                                                                               \
    LABEL(Texture)                                                                                 \
    LABEL(TextureCache)                                                                            \
    LABEL(Animation)                                                                               \
    LABEL(Audio)                                                                                   \
    LABEL(AudioData)                                                                               \
    LABEL(AudioProcessing)                                                                         \
    LABEL(Font)                                                                                    \
    LABEL(Physics)                                                                                 \
    LABEL(Serialization)                                                                           \
    LABEL(IO)                                                                                      \
    LABEL(IO2)                                                                                     \
    LABEL(ThreadStack)                                                                             \
    LABEL(TextAsset)                                                                               \
    LABEL(GarbageCollector)                                                                        \
    LABEL(GLib)                                                                                    \
    LABEL(GLibImage)                                                                               \
    LABEL(Mono)                                                                                    \
    LABEL(MonoCode)                                                                                \
    LABEL(BaseObject)                                                                              \
    LABEL(Resource)                                                                                \
    LABEL(Renderer)                                                                                \
    LABEL(Transform)                                                                               \
    LABEL(File)                                                                                    \
    LABEL(TempOverflow)                                                                            \
    LABEL(Network)                                                                                 \
    LABEL(WebCam)                                                                                  \
    LABEL(Profiler)                                                                                \
    LABEL(MemoryProfiler)                                                                          \
    LABEL(MemoryProfilerString)                                                                    \
    LABEL(Skinning)                                                                                \
    LABEL(Terrain)                                                                                 \
    LABEL(Shadow)                                                                                  \
    LABEL(STL)                                                                                     \
    LABEL(DynamicArray)                                                                            \
    LABEL(UTF16String)                                                                             \
    LABEL(Utility)                                                                                 \
    LABEL(PoolAlloc)                                                                               \
    LABEL(Navigation)                                                                              \
    LABEL(AssetServerCache)                                                                        \
    LABEL(TypeTree)                                                                                \
    LABEL(ScriptManager)                                                                           \
    LABEL(EditorGui)                                                                               \
    LABEL(EditorUtility)                                                                           \
    LABEL(VersionControl)                                                                          \
    LABEL(UndoBuffer)                                                                              \
    LABEL(AssetDatabase)                                                                           \
    LABEL(WiiDefault1)                                                                             \
    LABEL(WiiDefault2)                                                                             \
    LABEL(WiiRVLAux1)                                                                              \
    LABEL(WiiRVLAux2)                                                                              \
    LABEL(WiiRenderTexture)                                                                        \
    LABEL(WiiStrapReminder)                                                                        \
    LABEL(WiiHBM)                                                                                  \
    LABEL(WiiMovie)                                                                                \
    LABEL(WiiInput)                                                                                \
    LABEL(WiiNand)                                                                                 \
    LABEL(WiiVI)                                                                                   \
    LABEL(WiiSkinning)                                                                             \
    LABEL(WiiPThreads)                                                                             \
    LABEL(PS3VideoMemory)                                                                          \
    LABEL(PS3RingBuffers)                                                                          \
    LABEL(PS3RSXBuffers)

// Ends in a comma because the list puts nothing between its entries: LABEL(Font) becomes the
// enumerator kMemFontId and its comma. The Id ending leaves the plain name kMemFont free for the
// constant made further down, which lives in the same scope.
#define VEKTU_LABEL_IDENTIFIER(name)      kMem##name##Id,
// Gives the second expansion of the list names of its own, so that it can stand in the same enum
// as the first: LABEL(Font) becomes kMemFontTempId here.
#define VEKTU_TEMP_LABEL_IDENTIFIER(name) kMem##name##TempId,

// Numbers come from position alone, as no enumerator is given a value. A name inserted into the
// list shifts the later ones by one and their twins by two: with one more name ahead of Font,
// kMemFont goes from 17 to 18 and kMemFontTemp from 91 to 93. Use the constants rather than bare
// numbers, and rebuild everything that includes this header after a change.
enum MemLabelIdentifier
{
    // The first expansion runs from kMemDefaultId, 0, to kMemPS3RSXBuffersId, 72, so the separator
    // after it gets 73. The memory manager uses it as a boundary: labels below it start out on the
    // default allocator, while the separator and the labels above it go to the temporary one.
    VEKTU_MEMORY_LABELS(VEKTU_LABEL_IDENTIFIER) kMemLabelSeparatorId,
    // The second expansion ends at 146, which makes the count 147: 73 names, the separator and 73
    // twins. As the separator is included, this is the size that an array indexed by label needs,
    // and a label is in range from 0 up to one below it.
    VEKTU_MEMORY_LABELS(VEKTU_TEMP_LABEL_IDENTIFIER) kMemLabelCount
};

#undef VEKTU_LABEL_IDENTIFIER
#undef VEKTU_TEMP_LABEL_IDENTIFIER

// The value passed around. Numbers at or above kMemLabelCount (or negative) name no allocator.
typedef int MemLabelId;

// The label values are compile-time constants, so static objects constructed before the memory
// manager already see their right numbers.
#define VEKTU_LABEL_CONSTANT(name)      constexpr MemLabelId kMem##name = kMem##name##Id;
// Ends in a semicolon where the enumerator macros end in a comma, because each entry is a whole
// declaration: LABEL(Texture) defines kMemTextureTemp with the value 85, which is 74 + 11.
#define VEKTU_TEMP_LABEL_CONSTANT(name) constexpr MemLabelId kMem##name##Temp = kMem##name##TempId;
// A constexpr variable at this scope has internal linkage, so each source file that includes the
// header gets its own copy and the linker sees no duplicates. The list macro must stay defined
// after this, unlike the helper macros, because MemLabelId.cpp expands it again for the names.
VEKTU_MEMORY_LABELS(VEKTU_LABEL_CONSTANT)
VEKTU_MEMORY_LABELS(VEKTU_TEMP_LABEL_CONSTANT)
#undef VEKTU_LABEL_CONSTANT
#undef VEKTU_TEMP_LABEL_CONSTANT
constexpr MemLabelId kMemLabelSeparator = kMemLabelSeparatorId;

// The name of every label by number ("Default", ..., "MemLabelSeperator", "DefaultTemp", ...).
extern const char* const MemLabelName[kMemLabelCount];

// The label's name in reports; "Custom" for a number that names no label.
const char* GetMemLabelName(MemLabelId label);
