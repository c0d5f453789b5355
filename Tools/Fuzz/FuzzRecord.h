#pragma once

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <map>
#include <string>
#include <vector>

// A stored record with the kinds of fields engine classes store: strings, arrays of plain and of
// composite elements, a map, a bulk-read array, a value type and a raw block.
struct FuzzRecord
{
    std::string name;
    int value = 0;
    std::vector<int> numbers;
    std::vector<std::string> words;
    std::map<int, std::string> table;
    dynamic_array<float> samples;
    Vector3f position;
    std::vector<unsigned char> blob;
    bool flag = false;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(value, "m_Value");
        transfer.Transfer(numbers, "m_Numbers");
        transfer.Transfer(words, "m_Words");
        transfer.Transfer(table, "m_Table");
        transfer.Transfer(samples, "m_Samples");
        transfer.Transfer(position, "m_Position");
        transfer.Transfer(blob, "m_Blob");
        transfer.Transfer(flag, "m_Flag");
        transfer.Align();
    }
};
