#include "kit_Layout.h"

#include "kit_Window.h"
#include "win_codepage.h"
#include "win_file.h"

#include <cctype>
#include <map>
#include <optional>

namespace {

constexpr std::uint64_t kMaxLayoutFile = 1024 * 1024;

// One line split into words; a quoted word keeps its blanks, and a backslash
// before a quote or a backslash stands for that character inside it.
struct Word {
    std::string text;
    bool quoted = false;
};

class LineReader {
public:
    LineReader(const std::wstring& file, int line) : m_file(file), m_line(line) {}

    std::wstring fault(const std::string& what) const
    {
        return m_file + L":" + std::to_wstring(m_line) + L": " + win::utf8ToWide(what);
    }

    bool split(const std::string& line, std::vector<Word>& words, std::wstring& error) const
    {
        std::size_t at = 0;
        while (at < line.size()) {
            const char c = line[at];
            if (c == ' ' || c == '\t') {
                ++at;
                continue;
            }
            if (c == '"') {
                Word word;
                word.quoted = true;
                ++at;
                bool closed = false;
                while (at < line.size()) {
                    const char d = line[at++];
                    if (d == '"') {
                        closed = true;
                        break;
                    }
                    if (d == '\\') {
                        if (at >= line.size() || (line[at] != '"' && line[at] != '\\')) {
                            error = fault("a backslash in a quoted text must be followed by \" or \\");
                            return false;
                        }
                        word.text += line[at++];
                        continue;
                    }
                    word.text += d;
                }
                if (!closed) {
                    error = fault("the quoted text is not closed");
                    return false;
                }
                if (at < line.size() && line[at] != ' ' && line[at] != '\t') {
                    error = fault("a blank must follow a quoted text");
                    return false;
                }
                words.push_back(std::move(word));
                continue;
            }
            Word word;
            while (at < line.size() && line[at] != ' ' && line[at] != '\t') {
                if (line[at] == '"') {
                    error = fault("a quote inside a word");
                    return false;
                }
                word.text += line[at++];
            }
            words.push_back(std::move(word));
        }
        return true;
    }

    std::optional<int> number(const Word& word, const char* what, bool mayBeNegative, std::wstring& error) const
    {
        const std::string& text = word.text;
        std::size_t at = 0;
        bool negative = false;
        if (!word.quoted && !text.empty() && text[0] == '-' && mayBeNegative) {
            negative = true;
            at = 1;
        }
        if (word.quoted || at >= text.size()) {
            error = fault(std::string("the ") + what + " is not a whole number: \"" + text + "\"");
            return std::nullopt;
        }
        long long value = 0;
        for (; at < text.size(); ++at) {
            if (!std::isdigit(static_cast<unsigned char>(text[at]))) {
                error = fault(std::string("the ") + what + " is not a whole number: \"" + text + "\"");
                return std::nullopt;
            }
            value = value * 10 + (text[at] - '0');
            if (value > 100000) {
                error = fault(std::string("the ") + what + " is out of range: \"" + text + "\"");
                return std::nullopt;
            }
        }
        return static_cast<int>(negative ? -value : value);
    }

    bool frame(const std::vector<Word>& words, std::size_t first, VFrame& out, std::wstring& error) const
    {
        if (words.size() < first + 4) {
            error = fault("a frame needs four numbers: x, y, width and height");
            return false;
        }
        auto x = number(words[first], "x", true, error);
        if (!x)
            return false;
        auto y = number(words[first + 1], "y", true, error);
        if (!y)
            return false;
        auto width = number(words[first + 2], "width", false, error);
        if (!width)
            return false;
        auto height = number(words[first + 3], "height", false, error);
        if (!height)
            return false;
        out = VFrame{*x, *y, *width, *height};
        return true;
    }

private:
    const std::wstring& m_file;
    int m_line;
};

const std::map<std::string, std::uint32_t>& dialogStyles()
{
    static const std::map<std::string, std::uint32_t> styles = {
        {"caption", ui::style::Caption},           {"sysmenu", ui::style::SysMenu},
        {"sizing", ui::style::SizingBorder},       {"modalframe", ui::style::ModalFrame},
        {"clipchildren", ui::style::ClipChildren},
    };
    return styles;
}

const std::map<std::string, std::uint32_t>& controlOptions()
{
    // Each option changes the control's style; "hidden" takes Visible away.
    static const std::map<std::string, std::uint32_t> options = {
        {"default", ui::style::DefaultButton}, {"readonly", ui::style::ReadOnly},   {"disabled", ui::style::Disabled},
        {"hidden", ui::style::Visible},        {"multiline", ui::style::MultiLine}, {"border", ui::style::Border},
        {"date", ui::style::DateEntry},
    };
    return options;
}

bool isName(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

// The words of one line of the file: a line with a zero byte, or one that is
// no UTF-8 text, is refused.
bool layoutLineWords(const LineReader& reader, const std::string& line, std::vector<Word>& words, std::wstring& error)
{
    if (line.find('\0') != std::string::npos) {
        error = reader.fault("the line holds a zero byte");
        return false;
    }
    if (win::wideToUtf8(win::utf8ToWide(line)) != line) {
        error = reader.fault("the line is not UTF-8 text");
        return false;
    }
    return reader.split(line, words, error);
}

// The name of "layout <name>": a name of its own, not taken by an earlier
// layout of the file.
bool newLayoutName(const LineReader& reader, const std::vector<Word>& words, const std::vector<LayoutDialog>& layouts,
                   std::wstring& name, std::wstring& error)
{
    if (words.size() != 2 || words[1].quoted || !isName(words[1].text)) {
        error = reader.fault("\"layout\" takes one name of letters, digits, \"_\", \"-\" and \".\"");
        return false;
    }
    name = win::utf8ToWide(words[1].text);
    for (const LayoutDialog& earlier : layouts) {
        if (earlier.name == name) {
            error = reader.fault("the layout \"" + words[1].text + "\" was defined before, in line " +
                                 std::to_string(earlier.line));
            return false;
        }
    }
    return true;
}

// "control <class> <x> <y> <width> <height>" followed by options and by
// "tag" and "text" with a quoted text each; the tag (the control's name)
// must be given.
bool readLayoutControl(const LineReader& reader, const std::vector<Word>& words, LayoutControl& control,
                       std::wstring& error)
{
    if (words.size() < 2 || words[1].quoted || !isName(words[1].text)) {
        error = reader.fault("\"control\" takes a class name first");
        return false;
    }
    control.className = words[1].text;
    if (!reader.frame(words, 2, control.frame, error))
        return false;
    control.style = ui::style::Visible;
    bool hasTag = false;
    bool hasText = false;
    for (std::size_t i = 6; i < words.size(); ++i) {
        const Word& word = words[i];
        if (word.quoted) {
            error = reader.fault("a quoted text must follow \"tag\" or \"text\"");
            return false;
        }
        if (word.text == "tag" || word.text == "text") {
            const bool isTag = word.text == "tag";
            if (i + 1 >= words.size() || !words[i + 1].quoted) {
                error = reader.fault("\"" + word.text + "\" takes a quoted text");
                return false;
            }
            if ((isTag && hasTag) || (!isTag && hasText)) {
                error = reader.fault("the control has a " + word.text + " already");
                return false;
            }
            (isTag ? control.tag : control.text) = win::utf8ToWide(words[i + 1].text);
            (isTag ? hasTag : hasText) = true;
            ++i;
            continue;
        }
        auto option = controlOptions().find(word.text);
        if (option == controlOptions().end()) {
            error = reader.fault("unknown control option \"" + word.text +
                                 "\" (default, readonly, disabled, hidden, multiline, border)");
            return false;
        }
        if (word.text == "hidden")
            control.style &= ~ui::style::Visible;
        else
            control.style |= option->second;
    }
    if (!hasTag || control.tag.empty()) {
        error = reader.fault("the control has no tag text (its name)");
        return false;
    }
    return true;
}

}  // namespace

bool LayoutFile::load(const std::wstring& path, std::wstring& error)
{
    m_layouts.clear();
    std::string bytes;
    std::wstring why;
    if (!win::ReadFileBytes(path, bytes, kMaxLayoutFile, &why)) {
        error = path + L": " + (why.empty() ? std::wstring(L"cannot be read") : why);
        return false;
    }
    return parse(bytes, path, error);
}

bool LayoutFile::parse(const std::string& text, const std::wstring& name, std::wstring& error)
{
    m_layouts.clear();
    error.clear();
    std::size_t start = 0;
    // A byte-order mark of UTF-8 is skipped.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        start = 3;
    int lineNumber = 0;
    LayoutDialog* open = nullptr;
    bool hasFrame = false;
    std::vector<LayoutDialog> layouts;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        LineReader reader(name, lineNumber);
        std::vector<Word> words;
        if (!layoutLineWords(reader, line, words, error))
            return false;
        if (words.empty() || (!words[0].quoted && words[0].text[0] == '#'))
            continue;
        if (words[0].quoted) {
            error = reader.fault("a line begins with a keyword, not a quoted text");
            return false;
        }
        const std::string& keyword = words[0].text;
        if (keyword == "layout") {
            if (open != nullptr) {
                error =
                    reader.fault("a layout begins before the layout \"" + win::wideToUtf8(open->name) + "\" has ended");
                return false;
            }
            std::wstring layoutName;
            if (!newLayoutName(reader, words, layouts, layoutName, error))
                return false;
            layouts.push_back(LayoutDialog{});
            open = &layouts.back();
            open->name = layoutName;
            open->line = lineNumber;
            hasFrame = false;
            continue;
        }
        if (open == nullptr) {
            error = reader.fault("\"" + keyword + "\" stands outside a layout");
            return false;
        }
        if (keyword == "end") {
            if (words.size() != 1) {
                error = reader.fault("\"end\" takes nothing after it");
                return false;
            }
            if (!hasFrame) {
                error = reader.fault("the layout \"" + win::wideToUtf8(open->name) + "\" has no frame");
                return false;
            }
            open = nullptr;
            continue;
        }
        if (keyword == "frame") {
            if (words.size() != 5) {
                error = reader.fault("\"frame\" takes four numbers: x, y, width and height");
                return false;
            }
            if (hasFrame) {
                error = reader.fault("the layout has a frame already");
                return false;
            }
            if (!reader.frame(words, 1, open->frame, error))
                return false;
            hasFrame = true;
            continue;
        }
        if (keyword == "style") {
            for (std::size_t i = 1; i < words.size(); ++i) {
                auto found = dialogStyles().find(words[i].text);
                if (words[i].quoted || found == dialogStyles().end()) {
                    error = reader.fault("unknown dialog style \"" + words[i].text +
                                         "\" (caption, sysmenu, sizing, modalframe, clipchildren)");
                    return false;
                }
                open->style |= found->second;
            }
            continue;
        }
        if (keyword == "tag") {
            if (words.size() != 2 || !words[1].quoted) {
                error = reader.fault("\"tag\" takes one quoted text");
                return false;
            }
            open->tag = win::utf8ToWide(words[1].text);
            continue;
        }
        if (keyword == "control") {
            LayoutControl control;
            control.line = lineNumber;
            if (!readLayoutControl(reader, words, control, error))
                return false;
            open->controls.push_back(std::move(control));
            continue;
        }
        error = reader.fault("unknown keyword \"" + keyword + "\" (layout, frame, style, tag, control, end)");
        return false;
    }
    if (open != nullptr) {
        error = LineReader(name, open->line).fault("the layout \"" + win::wideToUtf8(open->name) + "\" has no \"end\"");
        return false;
    }
    m_layouts = std::move(layouts);
    return true;
}

const LayoutDialog* LayoutFile::find(const std::wstring& name) const
{
    for (const LayoutDialog& layout : m_layouts)
        if (layout.name == name)
            return &layout;
    return nullptr;
}

// ===== VRscArchiver =====

bool VRscArchiver::open(int mode)
{
    close();
    m_error.clear();
    m_missing = false;
    if (mode != kRead) {
        m_error = m_path + L": layouts are only read";
        return false;
    }
    if (!win::FileExists(m_path)) {
        m_missing = true;
        return false;
    }
    if (!m_file.load(m_path, m_error))
        return false;
    m_open = true;
    return true;
}

void VRscArchiver::close()
{
    m_open = false;
}

VWindow* VRscArchiver::readInto(VWindow* target, const std::wstring& name, const VClass* restriction, VWindow* parent,
                                int)
{
    m_error.clear();
    m_missing = false;
    if (!m_open || target == nullptr)
        return nullptr;
    const LayoutDialog* layout = m_file.find(name);
    if (layout == nullptr) {
        m_missing = true;
        return nullptr;
    }
    if (restriction != nullptr && !target->isKindOf(*restriction)) {
        m_error = m_path + L": the layout \"" + name + L"\" is read into a window of another class";
        return nullptr;
    }
    // Every class is known before any window is made.
    std::vector<const VClass*> classes;
    for (const LayoutControl& control : layout->controls) {
        const VClass* record = VClassTable::instance().find(control.className);
        if (record == nullptr || !record->isKindOf(VWindow::classRecord()) || !record->hasCreator()) {
            m_error = LineReader(m_path, control.line)
                          .fault("\"" + control.className + "\" is no window class of the class table");
            return nullptr;
        }
        classes.push_back(record);
    }
    const VFrame& frame = layout->frame;
    if (!target->exists()) {
        if (!target->create(parent, frame, layout->style))
            return nullptr;
    } else {
        target->setStyle(layout->style | (target->style() & ui::style::Visible));
        target->move(frame);
    }
    target->setName(layout->tag);
    for (std::size_t i = 0; i < layout->controls.size(); ++i) {
        const LayoutControl& control = layout->controls[i];
        VObject* made = classes[i]->create();
        auto* window = kit_cast<VWindow>(made);
        if (window == nullptr || !window->create(target, control.frame, control.style)) {
            delete made;
            m_error = LineReader(m_path, control.line)
                          .fault("the window of class \"" + control.className + "\" cannot be made");
            return nullptr;
        }
        window->setName(control.tag);
        if (!control.text.empty())
            window->setText(control.text);
    }
    return target;
}
