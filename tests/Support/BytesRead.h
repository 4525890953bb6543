#pragma once

// What a test reads to show that a file was refused unread: the bytes this process has read from files so
// far, as the kernel counts them; -1 where the count cannot be read.

#include <fstream>
#include <string>

namespace testsupport
{
inline long long BytesRead()
{
    std::ifstream io("/proc/self/io");
    for (std::string key; io >> key;)
    {
        long long value = 0;
        io >> value;
        if (key == "rchar:")
            return value;
    }
    return -1;
}
} // namespace testsupport
