// The profile's open-and-verify path on any bytes: the input becomes profile.db (and, when its first byte is
// odd, the second half becomes the verified copy beside it); the store opens, checks and recovers the files,
// then the values are read and checked, as a start of the game does.
#include "platform/core/log.h"
#include "platform/store/analytics_log.h"
#include "platform/store/preferences.h"
#include "platform/store/profile.h"
#include "platform/store/profile_database.h"
#include "platform/store/secure_store.h"
#include "platform/store/store_secret.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The seeds in fuzz/corpus/store_open/ were written under this key, so their values verify.
constexpr char kKey[] = "0123456789abcdef0123456789abcdef";

const std::string& Directory() {
    static const std::string dir = [] {
        std::string pattern = (fs::exists("/dev/shm") ? "/dev/shm" : "/tmp") + std::string("/store-open-fuzz-XXXXXX");
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        engine::Log::SetQuiet(true);
        engine::Profile::SetDirectory(pattern);
        return pattern;
    }();
    return dir;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = Directory();
    for (const auto& entry : fs::directory_iterator(dir)) {
        fs::remove_all(entry.path());
    }
    WriteFile(dir + "/" + engine::kStoreKeyFile, reinterpret_cast<const uint8_t*>(kKey), engine::kStoreKeyBytes);
    const std::string db = dir + "/" + engine::ProfileDatabase::kFileName;
    if (size == 0) {
        return 0;
    }
    const bool withCopy = data[0] & 1;
    ++data;
    --size;
    const size_t live = withCopy ? size / 2 : size;
    WriteFile(db, data, live);
    if (withCopy) {
        WriteFile(dir + "/" + engine::ProfileDatabase::kCopyFileName, data + live, size - live);
    }

    engine::Profile::Open();
    engine::SecureStore::VerifyInt("money");
    engine::SecureStore::GetInt("money", 1000);
    engine::SecureStore::VerifyIntArray("list");
    engine::SecureStore::GetIntArray("list");
    engine::SecureStore::VerifyString("nickname");
    engine::SecureStore::GetString("nickname");
    engine::Preferences::GetInt("music_on", 1);
    engine::AnalyticsLog::Recent(4);
    engine::Profile::Close();
    return 0;
}
