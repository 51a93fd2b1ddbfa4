#pragma once

#include <string>

namespace engine {

/// What the game asks of the device it runs on: the system language, the hardware that picks a quality
/// level, and the frame rate it should aim for. Process-wide, like the one phone it stands for.
class Device {
public:
    /// The system language as the engine names it ("English", "Chinese", ...), from the locale settings
    /// (LC_ALL, LC_MESSAGES, LANG); "English" when none is set.
    static std::string SystemLanguage();
    static int ProcessorCount();
    /// System memory in megabytes; 0 when it cannot be read.
    static int SystemMemorySize();
    /// Highest processor frequency in MHz; 0 when it cannot be read.
    static int ProcessorFrequency();
    /// The machine's name as the system gives it (the host name); "Player" when it has none.
    static std::string DeviceName();

    /// Frames per second the window aims for; 0: as fast as the display allows.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

} // namespace engine
