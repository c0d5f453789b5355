#pragma once

#include "Platform/System/UserDefaultsValue.h"

#include <cstddef>
#include <string>

namespace platform
{
// The user defaults file: UTF-8 text that a person can read, with every key and string prefixed
// by its length in bytes, so that no byte of them needs escaping:
//
//   VektuUserDefaults 1
//   i 20 VektuGraphicsQuality 2
//   f 6 volume 0.75
//   s 4 name 11 Player One
//   end 3
//
// One record a line, in key order: the type ('i' a 32-bit integer in decimal, 'f' a float in the
// shortest form that reads back to the same bits, "nan", "inf" and "-inf" included, 's' a string
// with its length), the key's length and bytes, then the value. The last line counts the records,
// so a file cut short anywhere is told from a whole one. Numbers are written and read without the
// C locale's help, so a process locale never changes them.
std::string EncodeUserDefaults(const UserDefaultsDictionary& values);

// Why a file is not a whole user defaults file, and where that shows.
struct UserDefaultsDamage
{
    std::string problem;
    size_t offset = 0;
};

// True when text is a whole, well-formed file; its values are in values. False when it is not:
// values then holds every record read before the damage (each of them whole), and damage says
// what is wrong where.
bool DecodeUserDefaults(const std::string& text, UserDefaultsDictionary* values,
                        UserDefaultsDamage* damage);
} // namespace platform
