#pragma once

#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Tests/Runtime/Camera/SceneTestSupport.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <functional>
#include <string>
#include <vector>

// The parameters of a box-shaped view from min to max (six inward planes: left, right, bottom,
// top, near at min z, far at max z), every layer drawn, no layer distances, the camera at the
// centre of the near face.
CullingParameters BoxView(const Vector3f& min, const Vector3f& max);

// A component that handles "OnWillRenderObject": it notes "<game object>:WillRender" among the
// renderer calls and runs its hook. Registered under a class ID that no class of the player uses.

class WillRenderProbe : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(WillRenderProbe, Vektu::Component)

public:
    WillRenderProbe(MemLabelId label, ObjectCreationMode mode);
    ~WillRenderProbe() override;
    static void InitializeClass();
    static void CleanupClass() {}

    std::function<void(WillRenderProbe&)> hook;
};

// Adds a will-render probe to the renderer's game object and marks its node, as the renderer
// does when its game object handles the message.
WillRenderProbe& WantWillRender(TestRenderer& renderer);
// The game object names of the renderers of the list, "transient" for a transient draw.
std::vector<std::string> NamesOf(const std::vector<VisibleNode>& nodes);

class Mesh;

// A run-time mesh as code makes one, with that many sub-meshes and these local bounds.
Mesh* NewMeshWithSubMeshes(int subMeshes, const AABB& bounds);
