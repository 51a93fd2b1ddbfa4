/*
 * Answers questions about the host from environment variables, system calls and Linux kernel
 * files, with a fallback where a source gives nothing usable.
 */
#include "platform/services/device.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace engine {
namespace {

// Only stored and read back here; nothing in these functions paces frames by it.
int g_targetFrameRate = 0;

// The engine's language names for the locale prefixes the game has texts for; anything else reads as English.
std::string LanguageOfLocale(std::string_view locale) {
    if (locale.starts_with("zh")) {
        return "Chinese";
    }
    return "English";
}

} // namespace

std::string Device::SystemLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // Unset, empty and plain "C" or "POSIX" values fall through to the next variable: LC_ALL=C
        // with LANG=zh_CN.UTF-8 gives Chinese.
        if (value && *value && std::string_view(value) != "C" && std::string_view(value) != "POSIX") {
            return LanguageOfLocale(value);
        }
    }
    return "English";
}

std::string Device::DeviceName() {
    char name[256] = {};
    // The last byte stays zero, because a truncated host name may come back without a terminator.
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return "Player";
    }
    return name;
}

int Device::ProcessorCount() {
    // The standard library returns 0 when the count is unknown.
    return int(std::thread::hardware_concurrency());
}

int Device::SystemMemorySize() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    // Widened before multiplying to avoid overflow where long is 32 bits; 4194304 pages of 4096
    // bytes give 16384 MiB.
    return int(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

int Device::ProcessorFrequency() {
    // The kernel's highest scaling frequency, in kHz; a virtual machine often has none.
    std::ifstream maxFreq("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    long khz = 0;
    if (maxFreq >> khz && khz > 0) {
        // From kHz to MHz: 3600000 becomes 3600.
        return int(khz / 1000);
    }
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.starts_with("cpu MHz")) {
            const size_t colon = line.find(':');
            if (colon != std::string::npos) {
                // atof skips the blanks after the colon and the cast drops the fraction, so "cpu
                // MHz : 2400.12" gives 2400.
                return int(std::atof(line.c_str() + colon + 1));
            }
        }
    }
    return 0;
}

int Device::targetFrameRate() {
    return g_targetFrameRate;
}

void Device::SetTargetFrameRate(int fps) {
    g_targetFrameRate = fps;
}

} // namespace engine
