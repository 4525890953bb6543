#pragma once

namespace base
{

// CPUs the calling thread may run on: its affinity mask (taskset, cgroup cpusets) rather than the machine's
// count, which std::thread::hardware_concurrency reports whatever the mask. At least 1.
unsigned UsableCpuCount();

} // namespace base
