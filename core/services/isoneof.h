#pragma once

#include <initializer_list>

// Whether the value is one of a few listed ones: the kind and product tests
// of the menus and tool bars read as their tables do.
inline bool isOneOf(int value, std::initializer_list<int> values)
{
    for (int v : values) {
        if (v == value)
            return true;
    }
    return false;
}
