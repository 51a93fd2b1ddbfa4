#pragma once

#include <string>
#include <vector>

namespace engine {

/// Where the game's data folder was found, or every place that was tried.
struct DataDirectory {
    std::string path; ///< empty when none was found
    std::vector<std::string> tried;

    bool found() const { return !path.empty(); }
    /// "data folder not found; tried ...": the line to print when none was found.
    std::string NotFoundLine() const;
};

/// Looks for the data folder (one holding `terms.json`): `ARENA_DATA_DIR` when set (and only there), else
/// `data/` next to the program, then `../share/arena/data` from the program (an installed tree), then the
/// source tree the program was built from. Looked up once per process.
const DataDirectory& FindDataDirectory();

/// `<data folder>/relative`; under a folder named "<data folder not found>" when none was found, so the
/// load fails and its message says why.
std::string DataPath(const std::string& relative);

} // namespace engine
