#pragma once

#include <string>
#include <vector>

// A value written in a data description: a number or a word (kept as its text, converted only
// when the field it is given to says what it must be), a quoted string, a list of values, or a
// reference to an asset of the description by its name. Several values on one line form a list,
// as do the elements of a bracketed list.
struct FieldValue
{
    enum Kind
    {
        kWord,
        kString,
        kList,
        kReference,
    };

    Kind kind = kWord;
    std::string text;
    std::vector<FieldValue> items;

    static FieldValue Word(const std::string& text) { return {kWord, text, {}}; }
    static FieldValue String(const std::string& text) { return {kString, text, {}}; }
    static FieldValue List(std::vector<FieldValue> items) { return {kList, {}, std::move(items)}; }
    static FieldValue Reference(const std::string& name) { return {kReference, name, {}}; }

    // The value as the description writes it, for messages.
    std::string Describe() const;
    // Appends every number of the value, lists flattened; false when an item is not a finite
    // number.
    bool CollectNumbers(std::vector<double>* numbers) const;
};
