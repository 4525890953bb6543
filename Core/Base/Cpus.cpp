#include "Core/Base/Cpus.h"

#include <sched.h>

#include <thread>

namespace base
{

unsigned UsableCpuCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
    {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return static_cast<unsigned>(count);
    }
    // A mask wider than cpu_set_t (over 1024 CPUs) or no answer: the machine's count.
    const unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? machine : 1u;
}

} // namespace base
