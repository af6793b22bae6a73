#include "owu_DaoUtil.h"

#include "vc_Settings.h"
#include "vc_Split.h"
#include "win_codepage.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace owu_DaoUtil_cpp {

struct Table {
    bool read = false;
    std::vector<std::vector<std::wstring>> lines;
};

Table& table()
{
    static Table instance;
    return instance;
}
std::mutex& guard()
{
    static std::mutex m;
    return m;
}

const Table& loaded()
{
    Table& t = table();
    if (t.read)
        return t;
    t.read = true;
    const std::wstring file = settings::DaoAssignFile.text().wstr();
    if (file.empty())
        return t;
    std::ifstream in(win::wideToUtf8(file));
    std::string bytes;
    while (std::getline(in, bytes)) {
        if (!bytes.empty() && bytes.back() == '\r')
            bytes.pop_back();
        const std::wstring line = win::utf8ToWide(bytes);
        if (line.empty() || line[0] == L'#' || line.rfind(L"//", 0) == 0)
            continue;
        t.lines.push_back(vc_split(line, L';'));
    }
    return t;
}

}  // namespace owu_DaoUtil_cpp

namespace dao = owu_DaoUtil_cpp;

owu_DaoUtil::owu_DaoUtil()
{
    if (settings::Ado64Com32.on())
        ::setenv("VSKR_ADO64COM32", "ON", 1);
}

vc_String owu_DaoUtil::fieldName(const vc_String& title)
{
    std::lock_guard<std::mutex> lock(dao::guard());
    for (const auto& words : dao::loaded().lines)
        if (words.size() > 1 && words[0] == title.wstr())
            return vc_String(words[1].c_str());
    return title;
}

vc_String owu_DaoUtil::propertyName(const vc_String& field)
{
    const std::wstring& name = field.wstr();
    const std::size_t open = name.find(L'(');
    if (open != std::wstring::npos) {
        const std::size_t close = name.find(L')', open + 1);
        if (close != std::wstring::npos)
            return vc_String(name.substr(open + 1, close - open - 1).c_str());
    }
    std::lock_guard<std::mutex> lock(dao::guard());
    for (const auto& words : dao::loaded().lines)
        if (words.size() > 1 && words[1] == name)
            return vc_String(words[0].c_str());
    return field;
}

void owu_DaoUtil::reset()
{
    std::lock_guard<std::mutex> lock(dao::guard());
    dao::table() = dao::Table();
}
