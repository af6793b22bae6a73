// The dialog layout reader (the information layer's dialogs and the layout
// viewer read their layouts through it): any bytes give either layouts or an
// error that names the file and a line; what is read is written back in the
// format and reads again to the same layouts; a file on disk reads as the
// same bytes in memory.

#include "fuzz_support.h"
#include "kit_Layout.h"
#include "ui_Types.h"
#include "win_codepage.h"

#include <string>
#include <utility>

namespace {

const std::pair<const char*, std::uint32_t> kDialogStyles[] = {
    {"caption", ui::style::Caption},           {"sysmenu", ui::style::SysMenu},
    {"sizing", ui::style::SizingBorder},       {"modalframe", ui::style::ModalFrame},
    {"clipchildren", ui::style::ClipChildren},
};
const std::pair<const char*, std::uint32_t> kControlOptions[] = {
    {"default", ui::style::DefaultButton}, {"readonly", ui::style::ReadOnly}, {"disabled", ui::style::Disabled},
    {"multiline", ui::style::MultiLine},   {"border", ui::style::Border},
};

std::string quoted(const std::wstring& text)
{
    std::string out = "\"";
    for (char c : win::wideToUtf8(text)) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string frameWords(const VFrame& f)
{
    return std::to_string(f.x) + " " + std::to_string(f.y) + " " + std::to_string(f.width) + " " +
           std::to_string(f.height);
}

// The layouts in the file format, as a hand would write them.
std::string written(const LayoutFile& file)
{
    std::string out;
    for (const LayoutDialog& layout : file.layouts()) {
        out += "layout " + win::wideToUtf8(layout.name) + "\n";
        out += "  frame " + frameWords(layout.frame) + "\n";
        std::string styles;
        for (const auto& [word, bit] : kDialogStyles)
            if (layout.style & bit)
                styles += std::string(" ") + word;
        if (!styles.empty())
            out += "  style" + styles + "\n";
        if (!layout.tag.empty())
            out += "  tag " + quoted(layout.tag) + "\n";
        for (const LayoutControl& control : layout.controls) {
            out += "  control " + control.className + " " + frameWords(control.frame);
            for (const auto& [word, bit] : kControlOptions)
                if (control.style & bit)
                    out += std::string(" ") + word;
            if (!(control.style & ui::style::Visible))
                out += " hidden";
            out += " tag " + quoted(control.tag);
            if (!control.text.empty())
                out += " text " + quoted(control.text);
            out += "\n";
        }
        out += "end\n";
    }
    return out;
}

bool sameLayouts(const LayoutFile& a, const LayoutFile& b)
{
    if (a.layouts().size() != b.layouts().size())
        return false;
    for (std::size_t i = 0; i < a.layouts().size(); ++i) {
        const LayoutDialog& x = a.layouts()[i];
        const LayoutDialog& y = b.layouts()[i];
        if (x.name != y.name || !(x.frame == y.frame) || x.style != y.style || x.tag != y.tag ||
            x.controls.size() != y.controls.size())
            return false;
        for (std::size_t j = 0; j < x.controls.size(); ++j) {
            const LayoutControl& c = x.controls[j];
            const LayoutControl& d = y.controls[j];
            if (c.className != d.className || !(c.frame == d.frame) || c.style != d.style || c.tag != d.tag ||
                c.text != d.text)
                return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    LayoutFile file;
    std::wstring error;
    const bool read = file.parse(bytes, L"fuzz.vrf", error);

    if (!read) {
        fuzz::require(error.rfind(L"fuzz.vrf:", 0) == 0, "a refused layout file's error does not name the file");
        std::size_t at = 9;
        while (at < error.size() && error[at] >= L'0' && error[at] <= L'9')
            ++at;
        fuzz::require(at > 9 && error.compare(at, 2, L": ") == 0, "a refused layout file's error has no line");
        fuzz::require(file.layouts().empty(), "a refused layout file keeps layouts");
    } else {
        fuzz::require(error.empty(), "a layout file read whole leaves an error");
        for (std::size_t i = 0; i < file.layouts().size(); ++i) {
            const LayoutDialog& layout = file.layouts()[i];
            fuzz::require(file.find(layout.name) == &layout, "a layout's name finds another layout");
            fuzz::require(layout.frame.width >= 0 && layout.frame.height >= 0, "a layout has a negative size");
            for (const LayoutControl& control : layout.controls)
                fuzz::require(!control.tag.empty() && control.frame.width >= 0 && control.frame.height >= 0,
                              "a control without name or with a negative size was read");
        }
        LayoutFile again;
        std::wstring againError;
        const std::string text = written(file);
        fuzz::require(again.parse(text, L"again.vrf", againError), "layouts written back do not read again");
        fuzz::require(sameLayouts(file, again), "layouts written back read as other layouts");
    }

    // The file on disk reads as the bytes did.
    const std::string path = fuzz::scratchFolder() + "/fuzz.vrf";
    fuzz::writeFile(path, data, size);
    LayoutFile loaded;
    std::wstring loadError;
    const bool loadRead = loaded.load(win::utf8ToWide(path), loadError);
    fuzz::require(loadRead == read, "a layout file reads otherwise from disk than from memory");
    if (read)
        fuzz::require(sameLayouts(file, loaded), "a layout file gives other layouts from disk");
    return 0;
}
