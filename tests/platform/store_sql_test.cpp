// A statement use may outlive its connection's close: the use finishes first, then SQLite closes.
#include "platform/store/sql_connection.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(SqlConnectionTest, ClosingWhileAStatementIsInUseIsSafe) {
    SqlConnection db;
    ASSERT_TRUE(db.Open(":memory:", true).ok);
    ASSERT_TRUE(db.Exec("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (7), (8);").ok);
    {
        SqlStatement rows = db.Statement("SELECT v FROM t ORDER BY v");
        ASSERT_TRUE(rows.Row());
        db.Close();
        EXPECT_FALSE(db.isOpen());
        EXPECT_EQ(rows.ColumnInt(0), 7) << "the use still owns its statement";
        ASSERT_TRUE(rows.Row());
        EXPECT_EQ(rows.ColumnInt(0), 8);
    } // reset, then finalised, then the connection really closes

    SqlStatement closed = db.Statement("SELECT 1");
    EXPECT_FALSE(closed.prepared());
    EXPECT_FALSE(closed.Row());
    EXPECT_TRUE(closed.failed());
    EXPECT_NE(closed.Error().find("not open"), std::string::npos) << closed.Error();
}

} // namespace
} // namespace engine
