// A store key at fault never costs the profile: the files stay as they are and the session plays in memory.
#include "store_fixture.h"

#include "platform/store/preferences.h"
#include "platform/store/secure_store.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>

namespace engine {
namespace {

using StoreKey = StoreTest;

// A missing file reads as an empty string, so comparing snapshots also catches a file that was
// deleted.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fault with its cure. Both functions get the path of the key file, which the environment entry
// ignores, and the expected text is a fragment of the reported problem.
struct KeyFault {
    const char* name;
    std::function<void(const std::string& key)> apply;
    std::function<void(const std::string& key)> mend;
    const char* said;
};

// Uses remove_all because one fault leaves a directory at this path, which a stream could not open
// for writing. The same bytes go back, so the stored values verify again.
void PutBack(const std::string& key, const std::string& saved) {
    std::filesystem::remove_all(key);
    std::ofstream(key, std::ios::binary) << saved;
}

TEST_F(StoreKey, AKeyAtFaultLeavesTheProfileUntouched) {
    ASSERT_TRUE(SecureStore::SetInt("money", 50));
    ASSERT_TRUE(SecureStore::SetInt("highscore", 4321));
    // Closing writes the verified copy and releases the database, so the snapshots taken below are
    // of files at rest.
    Profile::Close();
    const std::string key = m_dir + "/store.key";
    const std::string saved = ReadBytes(key);
    const auto putBack = [&](const std::string& k) { PutBack(k, saved); };

    std::vector<KeyFault> faults = {
        {"key file is a directory",
         [](const std::string& k) {
             std::filesystem::remove(k);
             std::filesystem::create_directory(k);
         },
         putBack, "cannot be read"},
        {"key file deleted", [](const std::string& k) { std::filesystem::remove(k); }, putBack, "is missing"},
        {"key file cut short", [](const std::string& k) { std::filesystem::resize_file(k, 7); }, putBack,
         "holds 7 bytes"},
        {"another key", [](const std::string& k) { std::ofstream(k, std::ios::trunc) << std::string(32, 'k'); },
         putBack, "does not match"},
        {"another key in the environment", [](const std::string&) { setenv(kStoreKeyVariable, "00ff", 1); },
         [](const std::string&) { unsetenv(kStoreKeyVariable); }, kStoreKeyVariable},
    };
    if (::geteuid() != 0) { // permissions do not bind the superuser
        faults.push_back({"key file unreadable",
                          [](const std::string& k) { std::filesystem::permissions(k, std::filesystem::perms::none); },
                          [](const std::string& k) {
                              // Only the permissions were taken away and the bytes never changed,
                              // so giving them back is the whole cure.
                              std::filesystem::permissions(k, std::filesystem::perms::owner_read |
                                                                  std::filesystem::perms::owner_write);
                          },
                          "Permission denied"});
    }
    // Taken once, before the first fault. Each round compares against the same bytes, so even a
    // small write in any round would show up.
    const std::string db = ReadBytes(DbPath());
    const std::string copy = ReadBytes(m_dir + "/profile.db.verified");
    for (const KeyFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        fault.apply(key);
        m_lines.clear();
        const StoreStatus status = Profile::Open();
        EXPECT_FALSE(status.ok);
        const std::string problem = Profile::KeyProblem();
        EXPECT_NE(problem.find(fault.said), std::string::npos) << problem;
        EXPECT_NE(problem.find(DbPath() + " is left untouched"), std::string::npos) << problem;
        // "File exists" is the system's text for a failed attempt to create something. Seeing it
        // would mean the store tried to make a new key over the faulty one and reported that
        // instead of the fault.
        EXPECT_EQ(problem.find("File exists"), std::string::npos) << problem;
        // Compares the whole list, so it demands exactly one line and that this line equals the
        // reported problem word for word.
        EXPECT_EQ(m_lines, std::vector<std::string>{problem}) << "one line says it all";

        // The session plays on, in memory.
        EXPECT_TRUE(SecureStore::SetInt("money", 1000));
        EXPECT_TRUE(SecureStore::VerifyInt("money"));
        // The recheck still reports failure, yet it must not replace the profile in memory: the
        // 1000 set above has to be readable on the next line.
        EXPECT_EQ(Profile::Recheck().ok, false) << "a menu start keeps the session's profile";
        EXPECT_EQ(SecureStore::GetInt("money", 0), 1000);
        Profile::Close();
        // The 1000 coins were written to memory only, so both files must still match their
        // snapshots byte for byte.
        EXPECT_EQ(ReadBytes(DbPath()), db);
        EXPECT_EQ(ReadBytes(m_dir + "/profile.db.verified"), copy);

        fault.mend(key);
        EXPECT_TRUE(Profile::Open().ok) << "mended, the profile is back";
        EXPECT_TRUE(SecureStore::VerifyInt("money"));
        // Back to the 50 on disk, which shows that neither the fault nor the 1000 of the memory
        // session left a trace.
        EXPECT_EQ(SecureStore::GetInt("money", 0), 50);
        Profile::Close();
    }
}

TEST_F(StoreKey, AKeyFileOfTheWrongSizeIsReplacedWhileTheProfileHoldsNoValues) {
    ASSERT_TRUE(Preferences::SetInt("music_on", 1));
    Profile::Close();
    // A preference alone is enough to create the key file, since resize_file throws when there is
    // none. No secure value depends on the old key yet, so replacing it loses nothing, unlike the
    // cut short key above.
    std::filesystem::resize_file(m_dir + "/store.key", 0);
    EXPECT_TRUE(Profile::Open().ok);
    EXPECT_TRUE(Profile::KeyProblem().empty());
    EXPECT_TRUE(SecureStore::SetInt("money", 5));
    Profile::Close();
    EXPECT_EQ(std::filesystem::file_size(m_dir + "/store.key"), kStoreKeyBytes);
    // Reads after a reopen, so the replacement key must have been saved and not just used for one
    // session.
    EXPECT_TRUE(SecureStore::VerifyInt("money"));
}

} // namespace
} // namespace engine
