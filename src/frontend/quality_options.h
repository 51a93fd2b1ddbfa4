#pragma once

#include "platform/core/component.h"

namespace frontend {

/// Picks the graphics quality level and the frame rate for the device when it is created.
class QualityOptions : public engine::Component {
public:
    /// A level chosen on the command line wins over the device's; negative: none chosen.
    static inline int forcedLevel = -1;

    /// The level a device earns: 3 for 8 cores, 4800 MB and 2100 MHz; 2 for 4 cores, 3800 MB and 2100 MHz;
    /// else 1.
    static int LevelFor(int cores, int memoryMb, int frequencyMhz);
    /// Frames per second aimed for at a quality level.
    static int FrameRateFor(int level);
    /// The level a start applies: the command line's, else the one chosen in the settings, else the device's.
    static int StartLevel(int forced, bool stored, int storedLevel, int deviceLevel);
    /// The settings' choice: applied at once, with its frame rate, and kept as "quality" for later starts.
    static void Choose(int level);

protected:
    void Awake() override;
};

} // namespace frontend
