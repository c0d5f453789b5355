/*
 * Fills the two global conversion tables, which compare strings by content: a repeated
 * registration leaves one old field name but two type name entries.
 */
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"

AllowNameConversions gAllowNameConversion;
AllowTypeNameConversions gAllowTypeNameConversions;

void RegisterAllowNameConversion(const char* className, const char* oldName, const char* newName)
{
    gAllowNameConversion[std::make_pair(className, newName)].insert(oldName);
}

void RegisterAllowTypeNameConversion(const char* oldTypeName, const char* newTypeName)
{
    gAllowTypeNameConversions.insert(std::make_pair(oldTypeName, newTypeName));
}
