// Native side of VektuEngine.Tree: its data resolves the tree (the shared null-object error when
// it is gone); the tree keeps no data, so a read answers null and a set is ignored.
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectLink.h"
#include "Runtime/Terrain/Tree.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
MonoObject* Tree_Get_Custom_PropData(Reference<Tree> self)
{
    return ObjectToScriptingObjectImpl(self.GetReference().GetTreeData());
}

void Tree_Set_Custom_PropData(Reference<Tree> self, MonoObject* data)
{
    self.GetReference().SetTreeData(
        PPtr<Object>(data != nullptr ? GetScriptingObjectInstanceID(data) : 0));
}

VEKTU_ENGINE_REGISTRAR(Tree, get_data, Tree_Get_Custom_PropData)
VEKTU_ENGINE_REGISTRAR(Tree, set_data, Tree_Set_Custom_PropData)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Tree_get_data,
    Register_VektuEngine_Tree_set_data,
};
static_assert(std::size(kRegistrars) == 2, "every internal call of the tree");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
