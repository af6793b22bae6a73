#pragma once
// SQLite's own full scan of a database file, the floor of any reader of that
// many rows: "SELECT loid, cls, data FROM obj LIMIT <rows>" from a fresh
// connection, each row's LOID, class and stored bytes taken. The open, the
// scan and the close are timed.

#include "bench_clock.h"

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>

namespace bench {

struct SqliteScan {
    double ms = 0;
    long rows = 0;  // read (fewer than asked when the file holds fewer)
    bool ok = false;
};

inline SqliteScan sqliteScan(const std::filesystem::path& file, long rows)
{
    SqliteScan scan;
    const auto start = Clock::now();
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    std::uint64_t sum = 0;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT loid, cls, data FROM obj LIMIT ?1", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(st, 1, rows);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(st, 2));
            const int size = sqlite3_column_bytes(st, 2);
            sum += std::uint64_t(sqlite3_column_int64(st, 0)) + std::uint64_t(sqlite3_column_int(st, 1)) +
                   std::uint64_t(size) + (size > 0 ? bytes[size - 1] : 0);
            ++scan.rows;
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    scan.ms = msSince(start);
    scan.ok = scan.rows >= rows && sum != 0;
    return scan;
}

}  // namespace bench
