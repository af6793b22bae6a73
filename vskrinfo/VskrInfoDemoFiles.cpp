#include "VskrInfoDemoFiles.h"

#include "odb_admin.h"
#include "vc_Environment.h"
#include "win_path.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace vskrinfo {

namespace {

// Writes the file whole through a new file beside it, where there is none;
// 1 made, 0 there already, -1 not written.
int provideFile(const std::filesystem::path& file, const std::string& text)
{
    std::error_code error;
    if (std::filesystem::exists(file, error))
        return 0;
    std::filesystem::create_directories(file.parent_path(), error);
    const std::filesystem::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            return -1;
    }
    std::filesystem::rename(part, file, error);
    if (error) {
        std::filesystem::remove(part, error);
        return -1;
    }
    return 1;
}

std::filesystem::path folderOf(const vc_String& configured)
{
    return std::filesystem::path(win::ToOsPath(win::ToNativePath(configured.wstr())));
}

}  // namespace

std::string demoCheckRules()
{
    return "; The demo's rules of the property check (Extra > Check properties).\n"
           "; A rule: type;;property;operator;value;severity;message;properties shown with a finding.\n"
           "; The comparison operators name the faulty condition: an object whose value is so is reported.\n"
           "*;;P_DESCRIPTION;=;\"Demo unit 1\";WARNING;The objects of the demo unit 1 are to be replaced;P_TAG\n"
           "ZEL-PLNT;;P_TAG;NOTLIKE;Line *;ERROR;A plant's line tag begins with \"Line \";P_TAG\n";
}

int provideDemoCheckRules()
{
    const vc_String folder = vc_Environment::globalCfgPath();
    if (folder.isEmpty())
        return -1;
    return provideFile(folderOf(folder) / kDemoRuleFile, demoCheckRules());
}

std::string demoSlide()
{
    std::string bytes("AutoCAD Slide\r\n\x1a", 16);
    bytes += '\0';
    bytes += '\x56';  // type indicator
    bytes += '\x02';  // level: the new format
    const auto word = [&bytes](int value) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>((value >> 8) & 0xFF);
    };
    const int highX = 200;
    const int highY = 150;
    word(highX);
    word(highY);
    const std::int32_t aspect = static_cast<std::int32_t>(double(highX) / highY * 10000000.0);
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((static_cast<std::uint32_t>(aspect) >> shift) & 0xFF);
    word(0);       // hardware fill
    word(0x1234);  // test number: the words are least significant byte first
    const auto colour = [&word](int number) { word(0xFF00 | number); };
    const auto vector = [&word](int fromX, int fromY, int toX, int toY) {
        word(fromX);
        word(fromY);
        word(toX);
        word(toY);
    };
    // The frame in the drawing's colour, the cross in red.
    colour(7);
    vector(20, 15, 180, 15);
    vector(180, 15, 180, 135);
    vector(180, 135, 20, 135);
    vector(20, 135, 20, 15);
    colour(1);
    vector(20, 15, 180, 135);
    vector(20, 135, 180, 15);
    word(0xFC00);  // the end
    return bytes;
}

int provideDemoSlides()
{
    const vc_String root = vc_Environment::rootPath();
    if (root.isEmpty())
        return -1;
    int made = 0;
    for (const char* name : {"norep.sld", "nopic.sld"}) {
        const int result = provideFile(folderOf(root) / "Slides" / name, demoSlide());
        if (result < 0)
            return -1;
        made += result;
    }
    return made;
}

int provideDemoSchema()
{
    const vc_String named = vc_Environment::schemaFile();
    if (named.isEmpty())
        return -1;
    const std::filesystem::path file = folderOf(named);
    const std::filesystem::path written = file.string() + ".new";
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    try {
        odb::writeSchemaFile(written.string());
    } catch (const std::exception&) {
        std::filesystem::remove(written, error);
        return -1;
    }
    const auto text = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    if (std::filesystem::exists(file, error) && text(file) == text(written)) {
        std::filesystem::remove(written, error);
        return 0;
    }
    std::filesystem::rename(written, file, error);
    if (error) {
        std::filesystem::remove(written, error);
        return -1;
    }
    return 1;
}

int provideDemoReportTemplate()
{
    const vc_String folder = vc_Environment::reportPath();
    if (folder.isEmpty())
        return -1;
    const std::filesystem::path templateFolder = folderOf(folder) / kDemoReportTemplate;
    // The document first: a definition without its document would offer a
    // report that cannot be made.
    const int document = provideFile(templateFolder / "sheet.rtf", "{\\rtf1\\ansi\\deff0 {\\b Object sheet}\\par\n"
                                                                   "Name: $P_name$\\par\n"
                                                                   "Description: $P_DESCRIPTION$\\par\n"
                                                                   "Line tag: $P_TAG$\\par\n}\n");
    if (document < 0)
        return -1;
    const int definition = provideFile(templateFolder / "start.tpl", "NAME=Object sheet\n"
                                                                     "APP_TEMPLATE=sheet.rtf\n"
                                                                     "APP_EXTENTION=rtf\n"
                                                                     "APP_PRAEFIX=Sheet_$P_name$\n");
    if (definition < 0)
        return -1;
    return document > 0 || definition > 0 ? 1 : 0;
}

}  // namespace vskrinfo
