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
//   connects <type> <type>
//       the object manager lets objects of the two types be connected (either way round)
//   insert <name> <type> at <x> <y> [rotation <degrees>] [scale <factor>]
//       a new object of the type's default object, named so, its symbol at the point
//   draw <line> from <x> <y> to <x> <y> [to <x> <y> ...]
//       a new connection line (of the last line type), named so, drawn through the points and connected
//       to nothing
//   move <name> to <x> <y>
//   move <name> by <dx> <dy>
//       the object's symbol moved to the point, or by the vector
//   erase <name>
//       the object deleted with its graphics
//   connect <line> <name>.<point> <name>.<point>
//       a new connection line (of the last line type), named so, from the first object's marker of that
//       point to the second's, connected at both ends
//   set <name|type|project> <property> <value>
//       a property of the named object, else of the type's default object (the objects made from it
//       later carry it), else, for "project", of the project
//   break <line> at <x> <y>
//       the line object's line through the point broken there into two pieces, owned as the owner's
//       "BREAKMODE" says (a command's break, followed by the upkeep of the pieces)
//   combine <line> <line>
//       the first pair of the two line objects' lines that meet end to end combined into one run (a
//       command's combine, followed by the upkeep of the run); one object named twice: two of its lines
//   defer begin | defer end | defer flush
//       the connection upkeep of the following edits held back (nested), run when the outermost
//       deferral ends, or run at once whatever the deferrals
//   drawing open | drawing save | drawing close
//       the user opens the drawing in the host (the project's change tracking reads its switches first, as
//       when the project opens), saves it, or closes it; the host reports each to the system
//   piping <drawing>
//       the stored drawing of that name in the run's database (the demo's "PIPING") becomes the current
//       drawing, the stored object manager of the definition database the session's; the objects whose
//       graphics the drawing holds are named by their names (the host's drawing file must be that drawing's)
//   joint <name>.<point> <name>.<point>
//       the joint between the two objects' markers generated as a piping command does (the connection
//       manager, with the first object's PIPE_SPEC): flanges, gaskets, bolts ... as the joint rules and
//       the catalogue give them; the objects made are printed
//   overlay <line>
//       the named centre line overlaid (the centre-line overlay: bends at its vertices, straight pieces
//       between them, from the catalogue its object names); the objects made and the entities drawn are
//       printed
//   message <name> [<argument> ...]
//       the host sends the message to the system's command interpreter, as the CAD program does when its
//       user gives the command ("OpenTree", "ExplorerCmd", "UpdtGrCmd"), the words after the name being the
//       host command's arguments: a text; a point "x,y" or "x,y,z"; an entity "@<handle>"; a point list
//       "x,y;x,y;..."; what the command did is printed (the host's calls, the windows and boxes it opened)
//   popup <entry> [<entry> ...]
//       the next popup menu a message opens is answered with that entry (then in its submenu the next, and
//       so on) instead of being closed: an entry is a language key, or a text the entry's shown text holds
//       (an object's name); the choice is printed, or that the entry is missing or greyed
//
// Names and types are letters, digits, '-' and '_'; numbers are decimal; a value is one word without
// blanks.
// A line that is none of these, or lacks a part, is refused with its number:
// "line 4: insert needs a name, a type and "at <x> <y>"".

#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace cadsim {

struct Edit {
    enum class Kind {
        Block,
        Symbol,
        Line,
        Connects,
        Insert,
        Draw,
        MoveTo,
        MoveBy,
        Erase,
        Connect,
        Set,
        Break,
        Combine,
        DeferBegin,
        DeferEnd,
        DeferFlush,
        DrawingOpen,
        DrawingSave,
        DrawingClose,
        Piping,
        Joint,
        Overlay,
        Transform,
        Message,
        Popup
    };

    Kind kind = Kind::Block;
    int line = 0;                         // in the edits file, from 1
    std::string name;                     // block, insert, draw, move, erase, connect (the line's name), set (the
                                          // object, type or "project"), break, combine (the first line), piping (the
                                          // drawing), overlay (the line)
    std::string type;                     // symbol, line, insert, connects (the first type)
    std::string other;                    // connects: the second type; combine: the second line
    std::string block;                    // symbol
    int number = 0;                       // block: the marker's number; transform: the line's end (0 start, 1 end)
    double x = 0, y = 0;                  // block: the marker's origin; insert, move, break, transform: the point or
                                          // the vector
    double dx = 1, dy = 0;                // block: the marker's direction
    double rotation = 0;                  // insert, in degrees
    double scale = 1;                     // insert
    std::string first, second;            // connect, joint: the objects
    std::string firstPoint, secondPoint;  // connect, joint: their points
    std::vector<std::pair<double, double>> points;  // draw: the line's vertices, two or more; overlay: the
                                                    // two points of a section, or none for the whole line
    std::string property, value;                    // set
    std::vector<std::string> arguments;             // message: the host command's arguments; popup: the entries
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
