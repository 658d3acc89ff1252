#pragma once

#include <cstdio>
#include <string>

// The largest resident set, in KiB, of a built command (its path and arguments, as a shell
// reads them), as `peak_memory_probe` measures it: a child of the benchmark itself would be
// charged the benchmark's own memory. 0 where the command fails. The benchmark defines
// PEAK_MEMORY_PROBE, the probe's path.
inline long probed_peak_memory_kib(const std::string& command)
{
    long kib = 0;
    if (FILE* probe = popen((std::string(PEAK_MEMORY_PROBE) + " " + command).c_str(), "r")) {
        if (std::fscanf(probe, "%ld", &kib) != 1) kib = 0;
        if (pclose(probe) != 0) kib = 0;
    }
    return kib;
}
