// The simulated CAD host's drawing text and the edits on it. The input is
// the drawing's JSON form, then a line "#edits" and one edit a line (verbs
// below, numbers as strtod reads them: "1e308", "inf" and "nan" included).
// A raw line break cannot stand inside a JSON string, so the line splits the
// two parts whatever the text holds. A text that is no drawing is refused
// whole; the edits are then played on a small drawing of their own, so that
// they are tried whatever became of the text.
//
// Properties: a drawing read holds finite numbers only and writes as text
// that reads again to the same drawing; after every accepted edit every
// number of every entity is finite; a refused edit changes nothing (the
// drawing writes to the same text as before); at the end the drawing still
// writes as JSON that parses.

#include "cad_Drawing.h"
#include "cad_DrawingDump.h"
#include "cad_DrawingFile.h"
#include "cad_Json.h"
#include "fuzz_support.h"
#include "vc_Text.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using cad::Drawing;
using cad::EditResult;
using cad::LineEnd;
using cad::Point;

// Enough edits to build on each other; more only cost time.
constexpr std::size_t kMaxEdits = 64;

const char* const kBaseDrawing = R"({
  "format": "voskare-drawing",
  "version": 1,
  "layers": [{"name": "0", "colour": 7}, {"name": "LOCKED", "colour": 1, "locked": true}],
  "entities": [
    {"handle": "1", "type": "line", "layer": "0", "vertices": [[0, 0, 0], [10, 0, 0]]},
    {"handle": "2", "type": "polyline", "layer": "0", "vertices": [[10, 0, 0], [1e308, 0, 0], [1e308, 1e308, 0]]},
    {"handle": "3", "type": "block", "layer": "0", "block": "VALVE", "insertion": [5, 5, 0]},
    {"handle": "5", "type": "arc", "layer": "0", "centre": [0, 0, 0], "radius": 1e307, "startAngle": 0, "endAngle": 90},
    {"handle": "6", "type": "text", "layer": "0", "position": [-1e308, 0, 0], "height": 2.5, "text": "T"},
    {"handle": "7", "type": "line", "layer": "LOCKED", "vertices": [[0, 20, 0], [10, 20, 0]]}
  ],
  "markers": [
    {"handle": "4", "layer": "0", "origin": [6, 5, 0], "direction": [1, 0, 0], "kind": "CONNECT", "number": 1, "owner": "3"}
  ]
}
)";

bool finite(const Point& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool allFinite(const Drawing& drawing)
{
    for (const cad::Entity* e : drawing.entities()) {
        for (const Point& p : {e->insertion, e->scale, e->centre, e->direction})
            if (!finite(p))
                return false;
        for (const Point& p : e->vertices)
            if (!finite(p))
                return false;
        for (double v : {e->rotation, e->radius, e->startAngle, e->endAngle, e->height})
            if (!std::isfinite(v))
                return false;
    }
    return true;
}

// The words of one edit line, read in order.
class Words {
public:
    explicit Words(const std::string& line)
    {
        std::istringstream in(line);
        for (std::string w; in >> w;)
            m_words.push_back(w);
    }
    bool empty() const { return m_words.empty(); }
    std::string word() { return m_next < m_words.size() ? m_words[m_next++] : std::string(); }
    std::wstring handle() { return vc_wide(word()); }
    double number()
    {
        const std::string w = word();
        return w.empty() ? 0 : std::strtod(w.c_str(), nullptr);
    }
    Point point()
    {
        const double x = number(), y = number(), z = number();
        return {x, y, z};
    }
    bool more() const { return m_next < m_words.size(); }

private:
    std::vector<std::string> m_words;
    std::size_t m_next = 0;
};

LineEnd endOf(const std::string& word)
{
    return word == "first" ? LineEnd::First : LineEnd::Last;
}

// Plays one edit line; false when the line names no edit.
bool play(Drawing& d, const std::string& line, EditResult& result)
{
    Words w(line);
    const std::string verb = w.word();
    if (verb == "move") {
        const std::wstring h = w.handle();
        result = d.move(h, w.point());
    } else if (verb == "copy") {
        const std::wstring h = w.handle();
        result = d.copy(h, w.point());
    } else if (verb == "rotate") {
        const std::wstring h = w.handle();
        const Point base = w.point();
        result = d.rotate(h, base, w.number());
    } else if (verb == "scale") {
        const std::wstring h = w.handle();
        const Point base = w.point();
        result = d.scale(h, base, w.number());
    } else if (verb == "transform") {
        const std::wstring h = w.handle();
        cad::Transform t = cad::rotationAbout({0, 0, 0}, w.number());
        t.factor = w.number();
        t.translation = w.point();
        result = d.transform(h, t);
    } else if (verb == "frames") {
        const std::wstring h = w.handle();
        const Point sp = w.point(), sx = w.point(), sy = w.point(), tp = w.point(), tx = w.point(), ty = w.point();
        result = d.transformFrames(h, sp, sx, sy, tp, tx, ty);
    } else if (verb == "dock") {
        const std::wstring a = w.handle(), b = w.handle();
        const int n = int(w.number()), m = int(w.number());
        result = d.dockAtMarkers(a, b, n, m);
    } else if (verb == "stretch") {
        const Point a = w.point(), b = w.point();
        result = d.stretch(cad::boxOf(a, b), w.point());
    } else if (verb == "break") {
        const std::wstring h = w.handle();
        result = d.breakAt(h, w.point());
    } else if (verb == "cut") {
        const std::wstring h = w.handle();
        const Point a = w.point();
        result = d.cut(h, a, w.point());
    } else if (verb == "join") {
        const std::wstring a = w.handle(), b = w.handle();
        result = d.join(a, b);
    } else if (verb == "trim" || verb == "end") {
        const std::wstring h = w.handle();
        const LineEnd end = endOf(w.word());
        const Point p = w.point();
        result = verb == "trim" ? d.trim(h, end, p) : d.moveLineEnd(h, end, p);
    } else if (verb == "vertices") {
        const std::wstring h = w.handle();
        std::vector<Point> points;
        while (w.more() && points.size() < 16)
            points.push_back(w.point());
        result = d.setVertices(h, points);
    } else if (verb == "close") {
        const std::wstring h = w.handle();
        result = d.setClosed(h, w.word() == "1");
    } else if (verb == "direction") {
        const std::wstring h = w.handle();
        result = d.setDirection(h, w.point());
    } else if (verb == "orient") {
        const std::wstring h = w.handle();
        result = d.orientToFlow(h, w.point());
    } else if (verb == "renew") {
        result = d.renew(w.handle());
    } else if (verb == "erase") {
        result = d.erase(w.handle());
    } else if (verb == "group") {
        std::vector<std::wstring> members;
        while (w.more() && members.size() < 16)
            members.push_back(w.handle());
        result = d.group(members, L"G");
    } else if (verb == "ungroup") {
        result = d.ungroup(w.handle());
    } else if (verb == "line") {
        const Point a = w.point();
        result = d.insert(cad::line(a, w.point()));
    } else if (verb == "arc") {
        const Point c = w.point();
        const double r = w.number(), from = w.number();
        result = d.insert(cad::arc(c, r, from, w.number()));
    } else if (verb == "text") {
        const Point p = w.point();
        result = d.insert(cad::text(p, w.number(), L"T"));
    } else if (verb == "block") {
        const Point p = w.point(), s = w.point();
        result = d.insert(cad::blockReference(L"B", p, s, w.number()));
    } else if (verb == "marker") {
        const Point p = w.point(), dir = w.point();
        result = d.insert(cad::marker(p, dir, L"CONNECT", int(w.number()), w.handle()));
    } else {
        return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    static const std::string_view kMark = "\n#edits\n";
    const std::size_t mark = input.find(kMark);
    const std::string_view text = input.substr(0, mark);
    const std::string_view edits =
        mark == std::string_view::npos ? std::string_view() : input.substr(mark + kMark.size());

    Drawing drawing;
    std::string error;
    if (cad::readDrawing(text, drawing, error)) {
        fuzz::require(allFinite(drawing), "a drawing read holds a number that is not finite");
        const std::string written = cad::writeDrawing(drawing);
        Drawing again;
        fuzz::require(cad::readDrawing(written, again, error), "a drawing written does not read again");
        fuzz::require(cad::writeDrawing(again) == written, "a drawing written and read again writes otherwise");
    } else {
        fuzz::require(!error.empty(), "a refused drawing text says nothing");
        fuzz::require(cad::readDrawing(kBaseDrawing, drawing, error), "the base drawing does not read");
    }

    std::size_t played = 0;
    std::size_t start = 0;
    while (start < edits.size() && played < kMaxEdits) {
        std::size_t end = edits.find('\n', start);
        if (end == std::string_view::npos)
            end = edits.size();
        const std::string line(edits.substr(start, end - start));
        start = end + 1;
        if (Words(line).empty())
            continue;
        const std::string before = cad::writeDrawing(drawing);
        EditResult result;
        if (!play(drawing, line, result))
            continue;
        ++played;
        if (result) {
            fuzz::require(allFinite(drawing), "an accepted edit left a number that is not finite");
        } else {
            fuzz::require(!result.error.empty(), "a refused edit says nothing");
            fuzz::require(cad::writeDrawing(drawing) == before, "a refused edit changed the drawing");
        }
    }
    std::string parseError;
    fuzz::require(cad::json::parse(cad::writeDrawing(drawing), parseError).has_value(),
                  "the drawing after the edits writes as no JSON");
    (void)cad::dumpDrawing(drawing);
    return 0;
}
