/*
 * Expands one class table several times: into a constexpr array of rows, into one registration
 * function declared or defined for each row, and into the calls that RegisterAllClasses makes in
 * table order. The status column picks the macro by token pasting, so a status used in the table
 * needs both a VEKTU_DECLARE_ and a VEKTU_CALL_ macro. A pending row gets a callback that reads
 * its data back from the array when it is run.
 */
#include "Runtime/Misc/RegisterAllClasses.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"

namespace
{
struct ClassTableRow
{
    int classID;
    const char* name;
    int baseClassID;
    bool isAbstract;
};

#define VEKTU_CLASS_TABLE_ROW(classID, name, baseName, isAbstract, status)                         \
    {classID, #name, ClassID(baseName), isAbstract},
constexpr ClassTableRow kClassTable[] = {VEKTU_CLASS_TABLE(VEKTU_CLASS_TABLE_ROW)};
#undef VEKTU_CLASS_TABLE_ROW

const ClassTableRow* FindClassTableRow(int classID)
{
    for (const ClassTableRow& row : kClassTable)
        if (row.classID == classID)
            return &row;
    return nullptr;
}

// The registration of a class whose code is not in the player yet: its record carries the
// table's name, base and abstract flag, and no factory and no size.
template <int kClassID>
void RegisterPendingClass()
{
    // The row is used without a null check: the one user of this template passes the ClassID of a
    // table row, which has to equal that row's classID column.
    const ClassTableRow* row = FindClassTableRow(kClassID);
    // The base goes first, because the record entered next refers to it by ID.
    RegisterClassWithCallback(row->baseClassID);
    Object::RegisterClass(row->classID, row->baseClassID, row->name, 0, nullptr, row->isAbstract);
}
} // namespace

// The registration functions of the classes whose code is in the player come with the classes.
#define VEKTU_DECLARE_Built(name) int RegisterClass_##name();
// The declaration has to sit in the same namespace as the definition, or the call below would name
// a different function.
#define VEKTU_DECLARE_BuiltInVektu(name)                                                           \
    namespace Vektu                                                                                \
    {                                                                                              \
    int RegisterClass_##name();                                                                    \
    }
// Defines the function instead of declaring it; it hands over the callback, and the class record
// is made when that callback runs.
#define VEKTU_DECLARE_Pending(name)                                                                \
    int RegisterClass_##name()                                                                     \
    {                                                                                              \
        RegisterInitializeClassCallback(ClassID(name), &RegisterPendingClass<ClassID(name)>,       \
                                        nullptr, nullptr);                                         \
        return ClassID(name);                                                                      \
    }
#define VEKTU_DECLARE_REGISTRATION(classID, name, baseName, isAbstract, status)                    \
    VEKTU_DECLARE_##status(name)
VEKTU_CLASS_TABLE(VEKTU_DECLARE_REGISTRATION)

#define VEKTU_CALL_Built(name)        RegisterClass_##name();
#define VEKTU_CALL_BuiltInVektu(name) Vektu::RegisterClass_##name();
#define VEKTU_CALL_Pending(name)      RegisterClass_##name();
#define VEKTU_CALL_REGISTRATION(classID, name, baseName, isAbstract, status)                       \
    VEKTU_CALL_##status(name)

void RegisterAllClasses()
{
    Object::SetMaximumClassID(kLargestRuntimeClassID);
    VEKTU_CLASS_TABLE(VEKTU_CALL_REGISTRATION)
}
