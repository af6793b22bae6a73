#pragma once
// The least work any extraction of a demo project must do, written by hand:
// plain SQLite reads every row of the database's file in one pass, each row
// is decoded into an object of its own (every attribute, its vectors copied
// beside it) found by its object number, and the project is walked once as
// the benchmark's extraction walks it: the objects of the listed types that
// hang below no object of a listed type, and everything below them over the
// structure and composite lists, each object once.
//
// It knows the stored form only from the file (the layouts in its class
// table) and nothing of the engine's cache, locks, sharing of vectors or
// the object model: what it costs beside the extraction is what those cost.
// It is as fast as such a reader is made: one pass over the rows, no
// allocation per field (each object and its vectors cut from large chunks
// whose pages are made present in one call), the usual widths moved without
// a call; beside the objects a dense table by object number holds each
// object's LOID, its type master's LOID (decoded with the row) and the
// walk's marks, so that the walk judges majors without going to them; the
// walk goes level by level and fetches what waits in its queue ahead.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct PlainExtraction {
    std::size_t rows = 0;     // rows read and decoded
    std::size_t objects = 0;  // objects the walk reached
    double seconds = 0;       // from the open of the file to the walk's end
    double cpuSeconds = 0;    // the process's processor time in that span
};

// Reads the file and walks the project of that name (its wide name) for the
// type codes given. Throws std::runtime_error when the file cannot be read or
// holds no such project.
PlainExtraction plainExtraction(const std::filesystem::path& file, const std::wstring& project,
                                const std::vector<std::string>& listedTypes);

}  // namespace bench
