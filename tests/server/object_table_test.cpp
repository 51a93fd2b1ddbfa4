// A room's objects by view id, whatever order they come and go in.
#include "server/object_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Collects the ids in the table's own iteration order and does not sort them, so comparing the
// result with a list checks the order as well as the contents.
std::vector<int32_t> Ids(const server::ObjectTable& table) {
    std::vector<int32_t> ids;
    for (const auto& [id, object] : table) {
        ids.push_back(id);
    }
    return ids;
}

TEST(ObjectTable, KeepsEachObjectUnderItsIdInIdOrderAcrossAddsAndErases) {
    server::ObjectTable table;
    for (int32_t id : {3001, 1001, 2002, 1003, 2001}) {
        table.Add(id).owner = id / 1000;
    }
    EXPECT_EQ(Ids(table), (std::vector<int32_t>{1001, 1003, 2001, 2002, 3001}));
    EXPECT_EQ(table.Add(2002).owner, 2); // already there: the same object, untouched

    EXPECT_TRUE(table.Erase(1001));
    EXPECT_TRUE(table.Erase(3001));
    EXPECT_FALSE(table.Erase(3001));
    EXPECT_EQ(table.Find(1001), nullptr);
    EXPECT_EQ(table.Find(1002), nullptr);
    EXPECT_EQ(Ids(table), (std::vector<int32_t>{1003, 2001, 2002}));
    // Ids returns a copy, and the survivors are looked up by id: after the erases 2002 must still
    // lead to owner 2 and not to a neighbour's object.
    for (int32_t id : Ids(table)) {
        ASSERT_NE(table.Find(id), nullptr);
        EXPECT_EQ(table.Find(id)->owner, id / 1000) << id;
    }
    EXPECT_EQ(table.size(), 3u);
}

} // namespace
