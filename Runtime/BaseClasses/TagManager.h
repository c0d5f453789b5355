#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Tags.h"

#include <string>
#include <vector>

// The global manager (slot 2) that stores the project's tag and layer names in the main data
// file. It keeps no data of its own: reading it resets the process-wide tables to the built-in
// names and registers the stored user tags (from 20000, in stored order) and user layers (8 to
// 31); the stored names of the built-in layers are ignored. Writing stores the user tags, always
// ending with an empty name, and the 32 layer names.
class TagManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(TagManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef std::vector<std::string> TagNames;

    TagManager(MemLabelId label, ObjectCreationMode mode);
    ~TagManager() override;

    virtual void Update() {}

    // What writing stores as "tags".
    static TagNames GetStoredTagNames();
    // What reading does with the stored names.
    static void RegisterStoredTagsAndLayers(const TagNames& tags,
                                            const std::string (&layers)[kLayerCount]);
    // "Builtin Layer %d" for layers 0 to 7, "User Layer %d" for 8 to 31.
    static const char* GetLayerFieldName(unsigned long layer);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        TagNames tags;
        std::string layers[kLayerCount];
        if (transfer.IsWriting())
        {
            tags = GetStoredTagNames();
            for (unsigned long layer = 0; layer < kLayerCount; ++layer)
                layers[layer] = LayerToString(layer);
        }
        transfer.Transfer(tags, "tags", kMetaSimpleView);
        for (unsigned long layer = 0; layer < kLayerCount; ++layer)
            transfer.Transfer(layers[layer], GetLayerFieldName(layer),
                              layer < kFirstUserLayer ? kMetaReadOnly : kNoTransferFlags);
        if (transfer.IsReading())
            RegisterStoredTagsAndLayers(tags, layers);
    }
};
