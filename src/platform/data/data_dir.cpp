#include "platform/data/data_dir.h"

#include <cstdlib>
#include <filesystem>

namespace engine {
namespace {

namespace fs = std::filesystem;

bool HoldsData(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "terms.json", ec);
}

DataDirectory Search() {
    DataDirectory result;
    const auto tryDir = [&result](const fs::path& dir) {
        result.tried.push_back(dir.string());
        if (HoldsData(dir)) {
            fs::path normal = dir.lexically_normal();
            if (!normal.has_filename() && normal != normal.root_path()) {
                normal = normal.parent_path(); // "data/" names the same folder as "data"
            }
            result.path = normal.string();
            return true;
        }
        return false;
    };
    // A folder named by the person is the only one looked at, so a typo never silently plays other data.
    if (const char* env = std::getenv("ARENA_DATA_DIR"); env && *env) {
        tryDir(fs::path(env));
        return result;
    }
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path bin = exe.parent_path();
        if (tryDir(bin / "data") || tryDir(bin / ".." / "share" / "arena" / "data")) {
            return result;
        }
    }
    // The build tree's programs play the sources' data.
    tryDir(fs::path(ARENA_SOURCE_DATA_DIR));
    return result;
}

} // namespace

std::string DataDirectory::NotFoundLine() const {
    std::string line = "data folder not found (no terms.json); tried";
    for (size_t i = 0; i < tried.size(); ++i) {
        line += (i ? ", " : " ") + tried[i];
    }
    return line + "; set ARENA_DATA_DIR to the data folder";
}

const DataDirectory& FindDataDirectory() {
    static const DataDirectory found = Search();
    return found;
}

std::string DataPath(const std::string& relative) {
    const DataDirectory& dir = FindDataDirectory();
    return (dir.found() ? dir.path : std::string("<data folder not found>")) + "/" + relative;
}

} // namespace engine
