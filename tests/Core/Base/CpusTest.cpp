#include "Core/Base/Cpus.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>
#include <vector>

namespace
{
// The CPUs of the calling thread's mask, in order.
std::vector<int> MaskedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            cpus.push_back(cpu);
    return cpus;
}
} // namespace

// The count follows the mask a thread may run on (as `taskset -c 0,1` sets it), and threads started under a
// narrowed mask see it too.
TEST(Cpus, UsableCountFollowsTheAffinityMask)
{
    cpu_set_t saved;
    CPU_ZERO(&saved);
    ASSERT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
    const std::vector<int> cpus = MaskedCpus();
    EXPECT_EQ(base::UsableCpuCount(), cpus.size());
    for (const size_t keep : {size_t(1), size_t(2)})
    {
        if (keep > cpus.size())
            continue;
        SCOPED_TRACE(keep);
        cpu_set_t narrow;
        CPU_ZERO(&narrow);
        for (size_t i = 0; i < keep; ++i)
            CPU_SET(cpus[i], &narrow);
        ASSERT_EQ(sched_setaffinity(0, sizeof(narrow), &narrow), 0);
        EXPECT_EQ(base::UsableCpuCount(), keep);
        unsigned seenByAThread = 0;
        std::thread([&seenByAThread] { seenByAThread = base::UsableCpuCount(); }).join();
        EXPECT_EQ(seenByAThread, keep);
        ASSERT_EQ(sched_setaffinity(0, sizeof(saved), &saved), 0);
    }
    EXPECT_EQ(base::UsableCpuCount(), cpus.size());
}
