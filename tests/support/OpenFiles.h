// How many file descriptors the test process holds: a leak check for open/close cycles.
#pragma once

#include <dirent.h>

inline int openFileCount()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd"))
    {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}
