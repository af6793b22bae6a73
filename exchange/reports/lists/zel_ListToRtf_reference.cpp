// Row templates, object groups and list order.

#include "zel_ListToRtf.h"

#include "ow_FileUtil.h"
#include "rtfInterface.h"
#include "vc_Text.h"
#include "vc_TokenString.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectSorter.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace zel_ListToRtf_reference {

vc_TokenString splitAt(const vc_String& text, const wchar_t* separators)
{
    vc_TokenString words(text, vc_String(separators));
    words.multiToken(std::wcslen(separators) > 1);
    return words;
}

// Whether a row template name made from object data stays inside the folder
// its reference names: a value such as "..\..\x" or a link must not lead a
// report to read any file elsewhere.
bool insideFolder(const vc_String& folder, const vc_String& name, const vc_String& fileName)
{
    std::wstring root = win::ToNativePath(folder.wstr());
    while (root.size() > 1 && root.back() == L'/')
        root.pop_back();
    if (root.empty())
        return false;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(root), error);
    if (error)
        return false;
    if (!win::IsInsideFolder(absolute.wstring(), win::ToNativePath(name.wstr())))
        return false;
    // The file is looked up in any letter case: what is found must lie
    // inside as well.
    const std::wstring onDisk = win::PathOnDiskNoCase(win::ToNativePath(fileName.wstr()));
    if (std::filesystem::exists(std::filesystem::path(onDisk), error))
        return win::IsInsideFolder(absolute.wstring(), onDisk);
    return true;
}

// The document interface's failure text; the name is placed, never read as a
// format.
void reportTemplateAccessFailure(const vc_String& fileName)
{
    zel_ReportScope report(false);
    if (!report)
        return;
    std::wstring text = L"Failed to access report template '%s'.";
    text.replace(text.find(L"%s"), 2, fileName.wstr());
    report->showText(text.c_str());
}

}  // namespace zel_ListToRtf_reference

vc_Collection<zel_PropertyObject> zel_ListToRtf::inStoredOrder(const vc_Collection<zel_PropertyObject>& list)
{
    struct Entry {
        std::uint64_t loid;
        zel_PropertyObject* object;
    };
    std::vector<Entry> entries;
    entries.reserve(list.count());
    for (std::uint32_t i = 0; i < list.count(); ++i) {
        zel_PropertyObject* object = list.at(i);
        entries.push_back({object ? object->databaseLoid() : 0, object});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // No identity (0) sorts after every stored object.
        return a.loid != 0 && (b.loid == 0 || a.loid < b.loid);
    });
    vc_Collection<zel_PropertyObject> ordered(std::uint32_t(entries.size()));
    for (const Entry& entry : entries)
        ordered.append(entry.object);
    return ordered;
}

void zel_ListToRtf::resolveTemplateReference(const zel_UcString& expression, const zel_UcString& attachedText,
                                             const vc_String& folder, const vc_Collection<zel_PropertyObject>& objects,
                                             vc_Collection<vc_String>& names,
                                             vc_Collection<vc_Collection<zel_PropertyObject>>& groups,
                                             vc_Collection<zel_PropertyObject>& sumLines,
                                             vc_Collection<zel_PropertyObject>& finalList, bool& fileReference)
{
    using namespace zel_ListToRtf_reference;
    const vc_String text(expression.asWChar());

    // Reference and sort clause.
    const vc_TokenString reference = splitAt(splitAt(text, L"<>").word(1), L":");
    const vc_String referenceKind = reference.word(0);
    const vc_String referenceProperty = reference.word(1);
    const vc_TokenString sortClause = splitAt(splitAt(text, L"[]").word(1), L":");

    // Sort keys, mapped to their report property names.
    vc_TokenString sortKeys = splitAt(vc_String(), L",;");
    vc_TokenString keyNames(vc_String(), vc_String(L";"));
    if (sortClause.word(0) == L"SORT") {
        sortKeys = splitAt(sortClause.word(1), L",;");
        for (int i = 0; i < sortKeys.wordNumber(); i += 2) {
            const vc_String mapped = reportPropertyName(sortKeys.word(i), vc_String());
            sortKeys.replaceWord(i, mapped);
            keyNames.addWord(mapped);
        }
    }

    fileReference = referenceKind.compare(vc_String(L"FILEREFERENCE"), 0) == 0;

    // Groups by row template, in the order of first appearance.
    if (fileReference) {
        // Names compared without regard to case, found by their capitals.
        std::unordered_map<std::wstring, std::uint32_t> known;
        for (std::uint32_t n = 0; n < names.count(); ++n)
            known.emplace(vc_String(*names.at(n)).toUpper().wstr(), n);
        for (std::uint32_t i = 0; i < objects.count(); ++i) {
            zel_PropertyObject* object = objects.at(i);
            vc_String name = folder;
            if (object)
                name += getPropertyValueOf(object, referenceProperty);
            ow_FileUtil().appendSuffix(name, outputExtension);
            const auto entry = known.emplace(vc_String(name).toUpper().wstr(), names.count());
            if (entry.second) {
                names.append(new vc_String(name));
                groups.append(new vc_Collection<zel_PropertyObject>());
            }
            groups.at(entry.first->second)->append(object);
        }
    } else {
        names.append(new vc_String(attachedText.asWChar()));
        vc_Collection<zel_PropertyObject>* group = groups.append(new vc_Collection<zel_PropertyObject>());
        group->appendAll(objects);
    }

    vc_TokenString sumKeys(referenceProperty, vc_String(L"\u00A7"));
    sumKeys.addWord(keyNames);

    const bool withDriver = rtfInterface::getDriver() != nullptr;
    for (std::uint32_t n = 0; n < names.count() && n < groups.count(); ++n) {
        vc_Collection<zel_PropertyObject>& group = *groups.at(n);
        if (group.count() == 0)
            continue;
        vc_String fileName = *names.at(n);
        fileName.toLower();
        bool read = false;
        vc_String templateText;
        const bool allowed = !fileReference || insideFolder(folder, *names.at(n), fileName);
        if (withDriver) {
            read = true;
            if (!allowed) {
                reportTemplateAccessFailure(fileName);
            } else if (const wchar_t* cached = documentKeywordList(fileName.asWChar(), true)) {
                templateText = cached;
            } else {
                rtfInterface& documents = rtfInterface::rtfInter();
                if (documents.openRtfFile(fileName.wstr(), true, false) == -1) {
                    reportTemplateAccessFailure(fileName);
                } else {
                    if (const wchar_t* keywords = documentKeywordList(nullptr, true))
                        templateText = keywords;
                    documents.closeRtfFile(false);
                }
            }
        } else if (!allowed) {
            // Read nowhere else: the same failure as a template that does not
            // open.
            status = CannotOpenTemplateFile;
            reportConsoleMessage(L"INFO_CANNOTOPENINFILE");
        } else {
            openTemplateFile(fileName.asWChar());
            if (status == Ready && sourceReader.isOpen()) {
                read = true;
                const wchar_t* lineEnd = unicodeOutput ? L"\r\n" : L"\n";
                while (!sourceReader.eof()) {
                    templateText += sourceReader.getLine();
                    templateText += lineEnd;
                }
            }
            sourceReader.close();
        }

        if (read) {
            const vc_TokenString fields(templateText, vc_String(L"$"));
            vc_Collection<zel_PropertyObject> sorted;
            if (sortObjects(fields, group, sorted))
                group = sorted;
            vc_Collection<zel_PropertyObject> lines;
            if (sumObjects(fields, group, lines, sumKeys)) {
                sumLines.appendAll(lines);
                group = lines;
            }
        }
        finalList.appendAll(group);
    }

    // The order of the whole list.
    if (sortKeys.wordNumber() > 0 && finalList.count() > 0) {
        for (std::uint32_t i = 0; i < finalList.count(); ++i)
            if (finalList.at(i))
                prepareTranslation(finalList.at(i));
        zel_TokenString sorterKeys(zel_String(sortKeys.asWChar()), ",;");
        sorterKeys.multiToken(true);
        zel_ObjectSorter sorter(sorterKeys);
        mapSortKeys(sorter, finalList.at(0));
        sorter.sort(finalList);
    }
}
