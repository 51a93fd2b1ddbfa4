#pragma once

#include "platform/store/sql_connection.h"
#include "platform/store/store_secret.h"
#include "platform/store/store_status.h"

#include <set>
#include <string>

namespace engine {

/// Writes a copy of `live` to `copyPath` with SQLite's backup API, checks the copy (integrity, schema,
/// every value under `secret`) and only then puts it in place by an atomic rename, so the file at
/// `copyPath` is always a whole, verified profile. A copy that does not check, or that lacks a value the
/// old copy holds (other than the `deleted` ones, which the store itself removed), leaves the old one.
StoreStatus WriteVerifiedCopy(SqlConnection& live, const StoreSecret& secret, const std::string& copyPath,
                              const std::set<std::string>& deleted);

/// Copies the database at `from` into a new database at `to` (which must not exist) with the backup API.
StoreStatus CopyDatabase(const std::string& from, const std::string& to);

/// Renames `path` and its journal files to one new name beside it (`AsideName`), so a stale WAL never
/// meets the next file; the new name, or empty when the file could not be moved.
std::string MoveAside(const std::string& path);

} // namespace engine
