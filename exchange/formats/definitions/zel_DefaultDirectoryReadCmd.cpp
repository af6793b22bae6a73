// Reading a folder tree of default-object files.

#include "zel_DefaultDirectoryReadCmd.h"

#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_DefaultObjectReadCmd.h"
#include "zel_ErrorManager.h"
#include "zel_FileReader.h"
#include "zel_LangInterface.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <algorithm>
#include <string>
#include <vector>

zel_DefaultDirectoryReadCmd::~zel_DefaultDirectoryReadCmd() = default;

int zel_DefaultDirectoryReadCmd::stepNumber(int index, int count)
{
    return count > 0 ? int(15.0 / count * index) : 0;
}

int zel_DefaultDirectoryReadCmd::step()
{
    readDirectory(zel_UcString(vc_Environment::bibPath().asWChar()), zel_String(""));
    return 1;
}

int zel_DefaultDirectoryReadCmd::readDirectory(const zel_UcString& folder, const zel_String&)
{
    {
        zel_ReportScope scope;
        scope->beginWait(L"");
    }
    vc_Collection<zel_UcString> found;
    zel_FileReader::collectFiles(folder, found, zel_UcString(L"def"));
    std::vector<std::wstring> paths;
    for (std::uint32_t i = 0; i < found.count(); ++i)
        paths.emplace_back(found.at(i)->asWChar());
    found.clearAndDestroy();
    std::sort(paths.begin(), paths.end());
    const int count = int(paths.size());
    for (int i = 0; i < count; ++i) {
        vc_String text;
        text.format(L"%i / %i  %ls", i, count, paths[i].c_str());
        if (text.length() < 40)
            text = zel_LangInterface::langStr(text);
        {
            zel_ReportScope scope;
            scope->waitProgress(text.asWChar(), stepNumber(i, count));
        }
        zel_DefaultObjectReadCmd command(vc_String(paths[i]), true, true);
        command.run();
    }
    zel_ReportScope scope;
    scope->waitText(L"");
    return count;
}
