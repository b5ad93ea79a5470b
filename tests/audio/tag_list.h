// Builds tag lists in the engine's raw form: zero-terminated strings, ended by an empty string.
#pragma once

#include <initializer_list>
#include <string>

inline std::string TagList(std::initializer_list<std::string> lines)
{
    std::string list;
    for (const std::string& line : lines) {
        list += line;
        list += '\0';
    }
    list += '\0';
    return list;
}
