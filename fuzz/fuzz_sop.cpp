// The dynamic property files (".sop"): any bytes give the rule values of the
// file, each once, and for each the names of its last line, exactly those
// (a line "<value>;<name>:<name>:..."; empty and comment lines give none).

#include "OwDynPropManager.h"
#include "fuzz_settings.h"
#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "vc_Text.h"
#include "zel_UcString.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

const wchar_t* const kKey = L"ZEL-PUMP_DRIVE";

std::string sopFile()
{
    return fuzz::scratchFolder() + "/cfg/DynProp/ZEL-PUMP_DRIVE.sop";
}

// The words between separators: two adjacent separators enclose an empty
// word, and the empty text has none.
std::vector<std::wstring> words(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> result;
    if (text.empty())
        return result;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        result.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos)
            return result;
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string& scratch = fuzz::scratchFolder();
    std::filesystem::create_directories(std::filesystem::path(sopFile()).parent_path());
    fuzz::useGlobalSettings("GLOBAL_CFG_PATH=" + scratch + "/cfg\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeFile(sopFile(), data, size);

    // Each rule value with the names of its last line and those of its
    // earlier lines, in the order the values first come.
    struct Rule {
        std::wstring value;
        std::vector<std::string> names;
        std::vector<std::string> earlier;
    };
    std::vector<Rule> rules;
    vc_FileReader reader;
    fuzz::require(reader.open(vc_String(sopFile().c_str())), "the file just written cannot be read");
    while (!reader.eof()) {
        const vc_String line = reader.getLine();
        if (line.isEmpty() || vc_FileReader::isCommentLine(line))
            continue;
        const std::vector<std::wstring> fields = words(line.wstr(), L';');
        const std::wstring value = fields.empty() ? std::wstring() : fields[0];
        std::vector<std::string> names;
        // A name as the file's data holds it: narrow, up to a zero character.
        for (const std::wstring& name : words(fields.size() > 1 ? fields[1] : std::wstring(), L':'))
            names.push_back(vc_narrow(name.c_str()));
        Rule* rule = nullptr;
        for (Rule& r : rules)
            if (r.value == value)
                rule = &r;
        if (!rule)
            rule = &rules.emplace_back(Rule{value, {}, {}});
        rule->earlier.insert(rule->earlier.end(), rule->names.begin(), rule->names.end());
        rule->names = std::move(names);
    }

    OwDynPropManager manager;
    OwDynPropSopData* sop = manager.readSopFile(zel_UcString(kKey));
    fuzz::require(sop != nullptr, "a readable file gives no rules");
    fuzz::require(sop->valueCount() == int(rules.size()), "a rule value is held twice, or missed");
    for (const Rule& rule : rules) {
        const vc_String value(rule.value);
        for (const std::string& name : rule.names)
            fuzz::require(sop->allows(value, name.c_str()), "a name of a value's last line is not allowed");
        for (const std::string& name : rule.earlier) {
            bool kept = false;
            for (const std::string& last : rule.names)
                kept = kept || last == name;
            fuzz::require(kept == sop->allows(value, name.c_str()), "a name of an earlier line is still allowed");
        }
    }
    delete sop;
    return 0;
}
