#include "cadsim_edits.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <tuple>

namespace cadsim {

namespace {

std::vector<std::string> wordsOf(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

bool isName(const std::string& word)
{
    if (word.empty() || word.size() > 64)
        return false;
    for (const char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            return false;
    return true;
}

class LineReader {
public:
    LineReader(int number, std::vector<std::string> words) : m_number(number), m_words(std::move(words)) {}

    [[noreturn]] void refuse(const std::string& text) const { throw EditError{m_number, text}; }

    std::size_t size() const { return m_words.size(); }
    const std::string& at(std::size_t i) const { return m_words.at(i); }

    std::string name(std::size_t i, const char* what) const
    {
        if (i >= m_words.size() || !isName(m_words[i]))
            refuse(std::string("expected ") + what + " (letters, digits, '-' and '_')" +
                   (i < m_words.size() ? ", not \"" + m_words[i] + "\"" : ""));
        return m_words[i];
    }
    double number(std::size_t i, const char* what) const
    {
        if (i >= m_words.size())
            refuse(std::string("expected ") + what);
        const std::string& word = m_words[i];
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        if (word.empty() || *end != '\0' || !std::isfinite(value))
            refuse(std::string("expected ") + what + ", not \"" + word + "\"");
        return value;
    }
    void keyword(std::size_t i, const char* word, const char* usage) const
    {
        if (i >= m_words.size() || m_words[i] != word)
            refuse(usage);
    }
    void end(std::size_t i, const char* usage) const
    {
        if (i != m_words.size())
            refuse(std::string(usage) + "; \"" + m_words[i] + "\" is too much");
    }
    // "<name>.<point>".
    std::pair<std::string, std::string> markerOf(std::size_t i) const
    {
        if (i >= m_words.size())
            refuse("expected <name>.<point>");
        const std::string& word = m_words[i];
        const std::size_t dot = word.find('.');
        if (dot == std::string::npos || !isName(word.substr(0, dot)) || !isName(word.substr(dot + 1)))
            refuse("expected <name>.<point>, not \"" + word + "\"");
        return {word.substr(0, dot), word.substr(dot + 1)};
    }

private:
    int m_number;
    std::vector<std::string> m_words;
};

Edit readLine(const LineReader& r)
{
    Edit e;
    const std::string& verb = r.at(0);
    if (verb == "block") {
        const char* usage = "block needs a name and \"marker <n> at <x> <y> towards <dx> <dy>\"";
        e.kind = Edit::Kind::Block;
        e.name = r.name(1, "a block name");
        r.keyword(2, "marker", usage);
        const double number = r.number(3, "a marker number");
        if (number != std::floor(number) || number < 1 || number > 99)
            r.refuse("a marker number is a whole number from 1 to 99");
        e.number = int(number);
        r.keyword(4, "at", usage);
        e.x = r.number(5, "x");
        e.y = r.number(6, "y");
        r.keyword(7, "towards", usage);
        e.dx = r.number(8, "dx");
        e.dy = r.number(9, "dy");
        if (e.dx == 0 && e.dy == 0)
            r.refuse("a marker needs a direction");
        r.end(10, usage);
    } else if (verb == "symbol") {
        e.kind = Edit::Kind::Symbol;
        e.type = r.name(1, "a type");
        e.block = r.name(2, "a block name");
        r.end(3, "symbol needs a type and a block");
    } else if (verb == "line") {
        e.kind = Edit::Kind::Line;
        e.type = r.name(1, "a type");
        r.end(2, "line needs a type");
    } else if (verb == "connects") {
        e.kind = Edit::Kind::Connects;
        e.type = r.name(1, "a type");
        e.other = r.name(2, "a second type");
        r.end(3, "connects needs two types");
    } else if (verb == "insert") {
        const char* usage = "insert needs a name, a type and \"at <x> <y>\"";
        e.kind = Edit::Kind::Insert;
        e.name = r.name(1, "a name");
        e.type = r.name(2, "a type");
        r.keyword(3, "at", usage);
        e.x = r.number(4, "x");
        e.y = r.number(5, "y");
        std::size_t i = 6;
        while (i < r.size()) {
            if (r.at(i) == "rotation") {
                e.rotation = r.number(i + 1, "an angle in degrees");
            } else if (r.at(i) == "scale") {
                e.scale = r.number(i + 1, "a scale factor");
                if (!(e.scale > 0))
                    r.refuse("a scale factor must be positive");
            } else {
                r.refuse("after the point an insert takes \"rotation <degrees>\" and \"scale <factor>\", not \"" +
                         r.at(i) + "\"");
            }
            i += 2;
        }
    } else if (verb == "draw") {
        const char* usage = "draw needs the line's name and \"from <x> <y> to <x> <y>\", more \"to <x> <y>\" after it";
        e.kind = Edit::Kind::Draw;
        e.name = r.name(1, "the line's name");
        r.keyword(2, "from", usage);
        e.points.emplace_back(r.number(3, "x"), r.number(4, "y"));
        std::size_t i = 5;
        do {
            r.keyword(i, "to", usage);
            e.points.emplace_back(r.number(i + 1, "x"), r.number(i + 2, "y"));
            i += 3;
        } while (i < r.size());
        for (std::size_t p = 1; p < e.points.size(); ++p)
            if (e.points[p] == e.points[p - 1])
                r.refuse("a line does not run from a point to the same point");
    } else if (verb == "move") {
        const char* usage = "move needs a name and \"to <x> <y>\" or \"by <dx> <dy>\"";
        e.name = r.name(1, "a name");
        if (r.size() > 2 && r.at(2) == "to")
            e.kind = Edit::Kind::MoveTo;
        else if (r.size() > 2 && r.at(2) == "by")
            e.kind = Edit::Kind::MoveBy;
        else
            r.refuse(usage);
        e.x = r.number(3, "x");
        e.y = r.number(4, "y");
        r.end(5, usage);
    } else if (verb == "erase") {
        e.kind = Edit::Kind::Erase;
        e.name = r.name(1, "a name");
        r.end(2, "erase needs a name");
    } else if (verb == "connect") {
        e.kind = Edit::Kind::Connect;
        e.name = r.name(1, "the line's name");
        std::tie(e.first, e.firstPoint) = r.markerOf(2);
        std::tie(e.second, e.secondPoint) = r.markerOf(3);
        r.end(4, "connect needs the line's name and two <name>.<point>");
    } else if (verb == "set") {
        const char* usage = "set needs an object, a type or \"project\", a property and a value";
        e.kind = Edit::Kind::Set;
        e.name = r.name(1, "an object, a type or \"project\"");
        e.property = r.name(2, "a property");
        if (r.size() < 4)
            r.refuse(usage);
        e.value = r.at(3);
        r.end(4, usage);
    } else if (verb == "break") {
        const char* usage = "break needs the line's name and \"at <x> <y>\"";
        e.kind = Edit::Kind::Break;
        e.name = r.name(1, "the line's name");
        r.keyword(2, "at", usage);
        e.x = r.number(3, "x");
        e.y = r.number(4, "y");
        r.end(5, usage);
    } else if (verb == "combine") {
        e.kind = Edit::Kind::Combine;
        e.name = r.name(1, "the first line's name");
        e.other = r.name(2, "the second line's name");
        r.end(3, "combine needs the names of two lines");
    } else if (verb == "defer") {
        const char* usage = "defer needs \"begin\", \"end\" or \"flush\"";
        if (r.size() < 2)
            r.refuse(usage);
        if (r.at(1) == "begin")
            e.kind = Edit::Kind::DeferBegin;
        else if (r.at(1) == "end")
            e.kind = Edit::Kind::DeferEnd;
        else if (r.at(1) == "flush")
            e.kind = Edit::Kind::DeferFlush;
        else
            r.refuse(usage);
        r.end(2, usage);
    } else if (verb == "drawing") {
        const char* usage = "drawing needs \"open\", \"save\" or \"close\"";
        if (r.size() < 2)
            r.refuse(usage);
        if (r.at(1) == "open")
            e.kind = Edit::Kind::DrawingOpen;
        else if (r.at(1) == "save")
            e.kind = Edit::Kind::DrawingSave;
        else if (r.at(1) == "close")
            e.kind = Edit::Kind::DrawingClose;
        else
            r.refuse(usage);
        r.end(2, usage);
    } else if (verb == "piping") {
        e.kind = Edit::Kind::Piping;
        e.name = r.name(1, "a drawing's name");
        r.end(2, "piping needs the name of a drawing of the database");
    } else if (verb == "joint") {
        e.kind = Edit::Kind::Joint;
        std::tie(e.first, e.firstPoint) = r.markerOf(1);
        std::tie(e.second, e.secondPoint) = r.markerOf(2);
        r.end(3, "joint needs two <name>.<point>");
    } else if (verb == "overlay") {
        const char* usage = "overlay needs the name of a centre line [from <x> <y> to <x> <y>]";
        e.kind = Edit::Kind::Overlay;
        e.name = r.name(1, "the centre line's name");
        if (r.size() > 2) {
            // The stretch of the line between two points the user picks on it.
            r.keyword(2, "from", usage);
            e.points.emplace_back(r.number(3, "x"), r.number(4, "y"));
            r.keyword(5, "to", usage);
            e.points.emplace_back(r.number(6, "x"), r.number(7, "y"));
            r.end(8, usage);
        }
    } else if (verb == "transform") {
        const char* usage = "transform needs the name of a centre line, \"start\" or \"end\", and \"to <x> <y>\"";
        e.kind = Edit::Kind::Transform;
        e.name = r.name(1, "the centre line's name");
        if (r.size() < 3 || (r.at(2) != "start" && r.at(2) != "end"))
            r.refuse(usage);
        e.number = r.at(2) == "start" ? 0 : 1;
        r.keyword(3, "to", usage);
        e.x = r.number(4, "x");
        e.y = r.number(5, "y");
        r.end(6, usage);
    } else if (verb == "message") {
        e.kind = Edit::Kind::Message;
        e.name = r.name(1, "a message name");
        for (std::size_t i = 2; i < r.size(); ++i)
            e.arguments.push_back(r.at(i));
    } else if (verb == "popup") {
        e.kind = Edit::Kind::Popup;
        if (r.size() < 2)
            r.refuse("popup needs an entry");
        for (std::size_t i = 1; i < r.size(); ++i)
            e.arguments.push_back(r.at(i));
    } else {
        r.refuse("unknown edit \"" + verb +
                 "\" (block, symbol, line, connects, insert, draw, move, erase, connect, set, break, combine, defer,"
                 " drawing, piping, joint, overlay, transform, message, popup)");
    }
    return e;
}

}  // namespace

std::vector<Edit> readEdits(std::istream& in)
{
    std::vector<Edit> edits;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        const std::size_t comment = text.find('#');
        if (comment != std::string::npos)
            text.erase(comment);
        std::vector<std::string> words = wordsOf(text);
        if (words.empty())
            continue;
        Edit e = readLine(LineReader(number, std::move(words)));
        e.line = number;
        edits.push_back(std::move(e));
    }
    return edits;
}

}  // namespace cadsim
