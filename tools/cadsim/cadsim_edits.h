#pragma once
// The edits vskr_cadsim plays, one per line of its edits file:
//
//   # a comment; blank lines are skipped
//   block <block> marker <n> at <x> <y> towards <dx> <dy>
//       a connection marker of the block, in the block's own coordinates
//   symbol <type> <block>
//       the default object of the type, shown by the block as its symbol
//   line <type>
//       the default object of the type, drawn as connection lines
//   insert <name> <type> at <x> <y> [rotation <degrees>] [scale <factor>]
//       a new object of the type's default object, named so, its symbol at the point
//   move <name> to <x> <y>
//   move <name> by <dx> <dy>
//       the object's symbol moved to the point, or by the vector
//   erase <name>
//       the object deleted with its graphics
//   connect <line> <name>.<point> <name>.<point>
//       a new connection line (of the last line type), named so, from the first object's marker of that
//       point to the second's, connected at both ends
//   defer begin | defer end | defer flush
//       the connection upkeep of the following edits held back (nested), run when the outermost
//       deferral ends, or run at once whatever the deferrals
//
// Names and types are letters, digits, '-' and '_'; numbers are decimal.
// A line that is none of these, or lacks a part, is refused with its number:
// "line 4: insert needs a name, a type and "at <x> <y>"".

#include <istream>
#include <string>
#include <vector>

namespace cadsim {

struct Edit {
    enum class Kind { Block, Symbol, Line, Insert, MoveTo, MoveBy, Erase, Connect, DeferBegin, DeferEnd, DeferFlush };

    Kind kind = Kind::Block;
    int line = 0;            // in the edits file, from 1
    std::string name;        // block, insert, move, erase, connect (the line's name)
    std::string type;        // symbol, line, insert
    std::string block;       // symbol
    int number = 0;          // block: the marker's number
    double x = 0, y = 0;     // block: the marker's origin; insert, move: the point or the vector
    double dx = 1, dy = 0;   // block: the marker's direction
    double rotation = 0;     // insert, in degrees
    double scale = 1;        // insert
    std::string first, second;            // connect: the objects
    std::string firstPoint, secondPoint;  // connect: their points
};

// A refused line: its number and what is wrong.
struct EditError {
    int line = 0;
    std::string text;

    std::string message() const { return "line " + std::to_string(line) + ": " + text; }
};

// Reads the edits of the text; throws EditError for the first line it refuses.
std::vector<Edit> readEdits(std::istream& in);

}  // namespace cadsim
