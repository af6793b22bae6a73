#pragma once
// Whole databases to a stream file and back, and copies between databases:
// what the stream tool (vstream) and the copy tool (vcopydb) do.
//
// The objects move with their classes (name, layout, super-classes). They get
// LOIDs of the database they arrive in: the object number is moved past the
// numbers the target has handed out, and every link to an object of the
// source, inside the objects too, follows; links to other databases stay.
// Users and profiles do not move.
//
// Stream file (little-endian): "VKSTREAM", 32-bit format 1, 32-bit source
// database id, 32-bit class count, per class 32-bit id and three texts
// (name, layout, super-classes separated by tabs; a text is a 32-bit length
// and its bytes), then per object a byte 1, 64-bit LOID, 32-bit class id,
// 32-bit length and the stored bytes, then a byte 0 and the 64-bit object
// count.

#include <cstdint>
#include <string>

namespace odb {

struct StreamCount {
    uint64_t objects = 0;
    uint32_t classes = 0;
};

// Writes the database into file (replaced only when the whole stream is
// written). maxBytes > 0 limits the file's size: a larger stream fails
// (CommitFailed) and leaves no file.
StreamCount exportDatabase(const std::string& database, const std::string& file, uint64_t maxBytes = 0);

// Reads a stream file into a created database, in one transaction; the
// file is checked whole before anything is written. BadArgument for a file
// that is not a stream file of ours or is short or damaged, SchemaMismatch
// for a class the target stores with another layout.
StreamCount importDatabase(const std::string& database, const std::string& file);

// Copies every object of source into target (created), in one transaction
// of the target.
StreamCount copyDatabase(const std::string& source, const std::string& target);

}  // namespace odb
