// The verified copy: each way a profile gets damaged costs nothing the copy holds.
#include "store_fixture.h"

#include "platform/store/profile_database.h"
#include "platform/store/secure_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

namespace engine {
namespace {

using StoreCopy = StoreTest;

// Reads the whole file in binary mode. A file that cannot be opened gives an empty string, not an
// error.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Edits the file over a connection of its own, so the change goes round the store and no mac is
// renewed. A failed ASSERT leaves only this helper: the calling test runs on with the failure
// recorded.
void Sql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Opening for both input and output neither truncates the file nor creates it, so the bytes
// replace what stands at the offset and the rest stays as it was.
void Overwrite(const std::string& path, long offset, const std::string& bytes) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(offset);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

// Counts databases, not files: a database set aside may bring its "-wal" and "-shm" companions
// under the same prefix, and those must not make one damage look like two or three.
size_t AsideFiles(const std::string& dir) {
    return size_t(std::count_if(std::filesystem::directory_iterator(dir), {}, [](const auto& entry) {
        const std::string name = entry.path().filename().string();
        return name.rfind("profile.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
               name.find("-shm") == std::string::npos;
    }));
}

// A player with 50 coins and a record, closed so the verified copy holds them.
void PlayerWith50Coins() {
    // The three values cover a number to lose, a second number to show that the rest survives, and
    // an array. An ASSERT that fails here returns from this helper only.
    ASSERT_TRUE(SecureStore::SetInt("money", 50));
    ASSERT_TRUE(SecureStore::SetInt("highscore", 4321));
    ASSERT_TRUE(SecureStore::SetIntArray("list", {1, 0, 1}));
    Profile::Close();
}

// One way to damage a closed profile, with what the store must say and do about it. The profile
// has to be closed when apply runs, since several entries truncate, rewrite or delete the file
// outright.
struct Damage {
    const char* name;
    std::function<void(const std::string& db)> apply;
    const char* said; ///< what the log line says is wrong
    // False only where the database file is gone, because then there is nothing to set aside.
    bool keptAside = true;
};

// The entries fail at different depths. Overwriting 12 bytes at offset 4096 leaves the SQLite
// header at the start of the file intact, so the file still opens and an integrity check has to
// find the fault. The 'Z' file is no database at all, the schema entries are healthy databases of
// the wrong shape, and the money entries are well-formed databases in which a single row is wrong
// or absent.
const Damage kDamages[] = {
    {"damaged page", [](const std::string& db) { Overwrite(db, 4096, std::string(12, '\xff')); }, "integrity check"},
    {"not a database", [](const std::string& db) { std::ofstream(db, std::ios::trunc) << std::string(8192, 'Z'); },
     "not a database"},
    {"0 bytes", [](const std::string& db) { std::ofstream(db, std::ios::trunc); }, "empty"},
    {"missing column", [](const std::string& db) { Sql(db, "ALTER TABLE secure DROP COLUMN mac"); }, "schema"},
    {"view for a table",
     [](const std::string& db) { Sql(db, "DROP TABLE analytics; CREATE VIEW analytics AS SELECT 1 AS id"); },
     "not a table"},
    {"corrupted money row",
     [](const std::string& db) {
         // Gives money the stored bytes of highscore while the money row keeps its own mac. The
         // bytes are a genuine stored value of the right type, so only a check that ties value and
         // mac together can notice.
         Sql(db, "UPDATE secure SET value = (SELECT value FROM secure WHERE key = 'highscore') WHERE key = 'money'");
     },
     "fail their check (money)"},
    {"deleted money row", [](const std::string& db) { Sql(db, "DELETE FROM secure WHERE key = 'money'"); },
     "lost the value \"money\""},
    {"deleted file", [](const std::string& db) { std::filesystem::remove(db); }, "missing", false},
};

TEST_F(StoreCopy, EveryDamageBringsBackTheVerifiedCopy) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        // Each round starts from an empty directory. Files set aside by an earlier round would
        // otherwise add to the count below, and an old verified copy could stand in for the one
        // this round should make.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        PlayerWith50Coins();
        // Without a copy the store would start a fresh profile, and the checks below would fail
        // for a reason that has nothing to do with the damage.
        ASSERT_TRUE(std::filesystem::exists(m_dir + "/profile.db.verified"));
        damage.apply(DbPath());
        // Drops whatever was logged while the player was set up, so the count of one below covers
        // the reopening alone.
        m_lines.clear();

        const StoreStatus status = Profile::Open();
        EXPECT_TRUE(status.ok) << status.message;
        EXPECT_TRUE(SecureStore::VerifyInt("money"));
        // The default differs from the stored 50 on purpose: a lost row would read as 1000, which
        // is how damage could hand out coins.
        EXPECT_EQ(SecureStore::GetInt("money", 1000), 50) << "a damaged profile never pays";
        EXPECT_EQ(SecureStore::GetInt("highscore", 0), 4321);
        EXPECT_EQ(SecureStore::GetIntArray("list", {}), (std::vector<int32_t>{1, 0, 1}));
        EXPECT_EQ(AsideFiles(m_dir), damage.keptAside ? 1u : 0u);
        ASSERT_EQ(m_lines.size(), 1u);
        const std::string& line = m_lines[0];
        EXPECT_NE(line.find(DbPath()), std::string::npos) << line;
        EXPECT_NE(line.find(m_dir + "/profile.db.verified"), std::string::npos) << line;
        EXPECT_NE(line.find(damage.said), std::string::npos) << line;
        // Compares two truth values, so it works both ways: the line must name the file set aside
        // when there is one, and must not claim one for the deleted file.
        EXPECT_EQ(damage.keptAside, line.find("kept it as " + DbPath() + ".corrupt-") != std::string::npos) << line;
        // The next round deletes the directory, so the database has to be closed first.
        Profile::Close();
    }
}

TEST_F(StoreCopy, WithoutACopyAnEmptyFileStartsFreshAndSaysSo) {
    PlayerWith50Coins();
    std::filesystem::remove(m_dir + "/profile.db.verified");
    // Opening with trunc and writing nothing leaves a file of 0 bytes, which exists but holds no
    // database.
    std::ofstream(DbPath(), std::ios::trunc);
    EXPECT_TRUE(Profile::Open().ok);
    EXPECT_FALSE(SecureStore::HasKey("money"));
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_NE(m_lines[0].find("no verified copy, so started a fresh " + DbPath()), std::string::npos) << m_lines[0];
    // Even an empty file is set aside and not simply written over.
    EXPECT_EQ(AsideFiles(m_dir), 1u);
}

// Starting fresh would also cost the values that still verify, so only the failing one is lost.
TEST_F(StoreCopy, WithoutACopyAFailingValueCostsOnlyItself) {
    PlayerWith50Coins();
    std::filesystem::remove(m_dir + "/profile.db.verified");
    // Changes the value and leaves its mac alone, so money fails its check while highscore, in the
    // same table, still passes.
    Sql(DbPath(), "UPDATE secure SET value = X'10270000' WHERE key = 'money'");
    const std::string before = ReadBytes(DbPath());
    EXPECT_TRUE(Profile::Open().ok);
    EXPECT_FALSE(SecureStore::VerifyInt("money"));
    EXPECT_TRUE(SecureStore::VerifyInt("highscore"));
    EXPECT_EQ(SecureStore::GetInt("highscore", 0), 4321);
    ASSERT_EQ(m_lines.size(), 1u);
    // The wording differs from the restored case: a copy is set aside and the profile itself stays
    // in use, which is why highscore still reads 4321.
    EXPECT_NE(m_lines[0].find("kept a copy of it as " + DbPath() + ".corrupt-"), std::string::npos) << m_lines[0];
    EXPECT_EQ(AsideFiles(m_dir), 1u);
}

TEST_F(StoreCopy, TheCopyFollowsWritesOnlyWhileTheyVerify) {
    SecureStore::SetInt("money", 50);
    Profile::Close();
    const std::string copy = m_dir + "/profile.db.verified";
    // The write time stands in for "a copy was made": it must stay equal over a session that only
    // reads.
    const auto copied = std::filesystem::last_write_time(copy);

    // Reading after Close opens the profile again, so this line and the Close below form a whole
    // session without a write.
    EXPECT_EQ(SecureStore::GetInt("money", 0), 50);
    Profile::Close();
    EXPECT_EQ(std::filesystem::last_write_time(copy), copied) << "nothing changed, so no new copy";

    // Changed behind the store's back while it is open: the copy keeps the good value.
    SecureStore::SetInt("money", 60);
    Sql(DbPath(), "UPDATE secure SET value = X'10270000' WHERE key = 'money'");
    // The request makes a copy due now, so the next call really tries one and has to turn it down
    // because of the value, not because of the interval.
    Profile::RequestVerifiedCopy();
    Profile::CopyWhenDue();
    EXPECT_NE(m_lines.back().find("kept as it was"), std::string::npos) << m_lines.back();
    Profile::Close();
    // Yields 50, not 60. The 60 was overwritten before any copy was taken, so the last verified
    // copy still holds 50, and reopening finds the failing row and goes back to that copy.
    EXPECT_EQ(SecureStore::GetInt("money", 0), 50);
    EXPECT_TRUE(SecureStore::VerifyInt("money"));
}

TEST_F(StoreCopy, ACopyIsDueAtRequestOrAfterTheInterval) {
    SecureStore::SetInt("money", 1);
    Profile::CopyWhenDue(); // the first change after open is due at once
    const std::string copy = m_dir + "/profile.db.verified";
    ASSERT_TRUE(std::filesystem::exists(copy));
    // With the copy deleted, its presence tells whether a later call made a new one, with no need
    // to compare times.
    std::filesystem::remove(copy);
    SecureStore::SetInt("money", 2);
    // There is a change to copy, but the interval since the first copy has not passed, so nothing
    // may be written.
    Profile::CopyWhenDue();
    EXPECT_FALSE(std::filesystem::exists(copy)) << "a copy was made less than a few seconds ago";
    Profile::RequestVerifiedCopy();
    Profile::CopyWhenDue();
    EXPECT_TRUE(std::filesystem::exists(copy)) << "a match end asked for one";
}

TEST_F(StoreCopy, WritesThatFailAreCountedAndNamed) {
    // This first write creates the database and its table, which the trigger below needs.
    SecureStore::SetInt("money", 1);
    // The trigger aborts each insert into the table, so writes fail inside SQLite while the file
    // itself stays healthy.
    Sql(DbPath(), "CREATE TRIGGER refuse BEFORE INSERT ON secure BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_FALSE(SecureStore::SetInt("kills", 1));
    EXPECT_FALSE(SecureStore::SetInt("play", 1));
    EXPECT_EQ(Profile::FailedWrites(), 2);
    EXPECT_NE(Profile::FirstFailedWrite().find(DbPath()), std::string::npos);
    // Two writes failed, but the text keeps the first: it names kills, not play.
    EXPECT_NE(Profile::FirstFailedWrite().find("writing kills"), std::string::npos) << Profile::FirstFailedWrite();
}

} // namespace
} // namespace engine
