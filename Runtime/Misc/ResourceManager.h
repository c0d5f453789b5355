#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// The global manager (slot 14) that lists every asset of the project's Resources folders under
// its lower-case path (one path may name several objects), with the objects each asset needs.
// Lookups by path ignore case. The table keeps no asset alive in the unused-asset collection.
class ResourceManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(ResourceManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    struct Dependency
    {
        PPtr<Object> object;
        std::vector<PPtr<Object>> dependencies;

        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(object, "m_Object");
            transfer.Transfer(dependencies, "m_Dependencies");
        }
        static const char* GetTypeString() { return "Dependency"; }
    };

    typedef std::multimap<std::string, PPtr<Object>> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;

    ResourceManager(MemLabelId label, ObjectCreationMode mode);
    ~ResourceManager() override;

    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    Range GetPathRange(const std::string& path) const;
    const Container& GetAll() const { return m_Container; }
    // Loads, once each, every object the asset needs, directly or through the objects it needs;
    // cycles end the walk.
    void PreloadDependencies(int instanceID);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Container, "m_Container");
        transfer.Transfer(m_DependentAssets, "m_DependentAssets");
        if constexpr (TransferFunction::IsReading())
            SortDependencies();
    }

    Container m_Container;
    // Sorted by the asset's instance ID after reading.
    std::vector<Dependency> m_DependentAssets;

private:
    void SortDependencies();
    const Dependency* FindDependency(int instanceID) const;
};

// The manager of slot 14.
ResourceManager& GetResourceManager();
