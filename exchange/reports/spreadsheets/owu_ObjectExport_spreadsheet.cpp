// The spreadsheet output of a report: each table of the report into its sheet
// (or one sheet per object for spec sheets), the report's settings into the
// sheet "VOSKARE_SYS" with the first table, and for a PDF report the tables
// into a work copy of the spreadsheet whose last sheet becomes the PDF.

#include "owu_ObjectExport.h"

#include "owu_XlsWriter.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_JetInterface.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>

namespace owu_ObjectExport_spreadsheet_cpp {

namespace fs = std::filesystem;

void consoleMessage(const wchar_t* key)
{
    zel_ReportScope report(false);
    if (report)
        report->showText(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

// The value of the object's property of that name; empty when it has none.
std::wstring valueOf(zel_PropertyObject* object, const vc_String& name)
{
    if (!object || name.wstr().empty())
        return {};
    zel_OwnedProperty value(object, zel_UcString(name.asWChar()));
    if (!value)
        return {};
    std::wstring text = value->isEmpty() ? std::wstring() : std::wstring(value->value().asWChar());
    return text;
}

// A separator that occurs in neither text, so that a row splits into these
// two words again ("|" unless a text holds it).
vc_String rowSeparator(const std::wstring& key, const std::wstring& value)
{
    for (const wchar_t* candidate : {L"|", L"\x1F", L"\x1E", L"|#|"})
        if (key.find(candidate) == std::wstring::npos && value.find(candidate) == std::wstring::npos)
            return vc_String(candidate);
    return vc_String(L"\x1F\x1E\x1F");
}

// Makes the work copy of the spreadsheet; false (reported) when it cannot be had.
bool makeWorkCopy(const vc_String& outputFile, const vc_String& extension, vc_String& workFile)
{
    const vc_String made = vc_Environment::tempRTFFile(vc_String((L"." + extension.wstr()).c_str()));
    if (made.wstr().empty()) {
        consoleMessage(L"ERROR_CANNOTCOPYREPORTFILE");
        return false;
    }
    std::error_code ec;
    // The names go to the file system as their UTF-8 bytes (a path made from wide text follows the
    // locale, which in the C locale cannot take a name that is not ASCII).
    const fs::path source(win::ToOsPath(outputFile.wstr()));
    const fs::path copy(win::ToOsPath(made.wstr()));
    if (fs::exists(fs::symlink_status(source, ec))) {
        if (!fs::is_regular_file(source, ec) ||
            !fs::copy_file(source, copy, fs::copy_options::overwrite_existing, ec)) {
            fs::remove(copy, ec);
            consoleMessage(L"ERROR_CANNOTCOPYREPORTFILE");
            return false;
        }
    } else {
        // No spreadsheet yet: the writer makes the work copy anew.
        fs::remove(copy, ec);
    }
    workFile = made;
    return true;
}

}  // namespace owu_ObjectExport_spreadsheet_cpp

namespace xlsreport = owu_ObjectExport_spreadsheet_cpp;

bool owu_ObjectExport::writeSpreadsheetReport(vc_Collection<zel_PropertyObject>& objects, bool continuing,
                                              zel_PropertyObject* reportDocument, zel_PropertyObject* object,
                                              int tableNumber)
{
    const bool unitColumns = unitMode.wstr() != L"IMPLICITLY";
    if (settings::SfReportXlsDriver.text().wstr() != L"OLD")
        zel_JetInterface::setDriver(L"EXCEL");

    bool result = false;
    try {
        vc_String target = outputFile;
        vc_String pdfFile;
        bool ready = true;
        if (pdfOutput) {
            if (pdfWorkFile.wstr().empty())
                ready = xlsreport::makeWorkCopy(outputFile, documentExtension, pdfWorkFile);
            target = pdfWorkFile;
            pdfFile = outputFile;
        }
        if (ready) {
            vc_Collection<vc_String> setNames;
            vc_Collection<vc_TokenString> sets;
            for (vc_String& name : columnSetNames)
                setNames.append(&name);
            for (vc_TokenString& set : columnSets)
                sets.append(&set);
            const wchar_t* pdf = pdfOutput ? pdfFile.asWChar() : nullptr;
            std::unique_ptr<owu_XlsWriter> writer;

            if (!specSheet) {
                writer = std::make_unique<owu_XlsWriter>(objects, header, setNames, sets);
                writer->setTarget(target, tableName, unitColumns, startRow.asWChar(), startColumn.asWChar(),
                                  title.asWChar(), reportDocument, object, noHeader, false, false, logoFile);
                result = writer->write(true, pdf);
            } else {
                // Every object's sheet counts; two objects that would share a
                // sheet name get sheets of their own (" (2)", " (3)", ...)
                // instead of the later one replacing the earlier.
                result = true;
                std::set<std::wstring> used;
                if (objects.count() == 0)
                    writer = std::make_unique<owu_XlsWriter>(objects, header, setNames, sets);
                for (std::uint32_t i = 0; i < objects.count(); ++i) {
                    writer.reset();
                    zel_PropertyObject* sheetObject = objects.at(i);
                    vc_Collection<zel_PropertyObject> group;
                    group.append(sheetObject);
                    vc_Collection<zel_PropertyObject>* subRows = nullptr;
                    zel_Property* owner = collectSubListObjects(sheetObject, tableNumber, subRows);
                    if (subRows)
                        group.appendAll(*subRows);
                    const std::wstring value = xlsreport::valueOf(sheetObject, tableName);
                    std::wstring sheet = value.empty() ? tableName.wstr() : value + L";" + tableName.wstr();
                    std::wstring unique = sheet;
                    for (int n = 2; used.count(unique); ++n)
                        unique = sheet + L" (" + std::to_wstring(n) + L")";
                    used.insert(unique);
                    writer = std::make_unique<owu_XlsWriter>(group, header, setNames, sets);
                    writer->setTarget(target, vc_String(unique.c_str()), unitColumns, startRow.asWChar(),
                                      startColumn.asWChar(), title.asWChar(), reportDocument, object, noHeader, false,
                                      true, logoFile);
                    const bool last = i + 1 == objects.count();
                    if (!writer->write(true, last ? pdf : nullptr))
                        result = false;
                    if (owner)
                        sheetObject->deleteProperty(owner);
                }
            }

            if (!continuing && !pdfOutput) {
                writer->setHeader(vc_String(L"LABEL;VALUE"));
                writer->clearObjects();
                writer->setTarget(outputFile, vc_String(L"VOSKARE_SYS"), unitColumns, L"0", L"0", nullptr, nullptr,
                                  nullptr, false, false, false, logoFile);
                if (writer->openDatabase()) {
                    if (!writer->openTable())
                        writer->newTable();
                    writer->createColumns();
                    std::vector<std::unique_ptr<vc_TokenString>> rows;
                    vc_Collection<vc_TokenString> rowList;
                    for (std::size_t k = 0; k < definitionKeys.size(); ++k) {
                        const vc_String value = k < definitionValues.size() ? definitionValues[k] : vc_String();
                        auto row = std::make_unique<vc_TokenString>(
                            vc_String(), xlsreport::rowSeparator(definitionKeys[k].wstr(), value.wstr()));
                        row->assign(vc_String((definitionKeys[k].wstr() + row->token().wstr() + value.wstr()).c_str()));
                        rowList.append(row.get());
                        rows.push_back(std::move(row));
                    }
                    if (!writer->writeTextRows(rowList))
                        result = false;
                } else {
                    result = false;
                }
                writer->closeTable();
                writer->closeDatabase();
                if (writer->closeFailed())
                    result = false;
            } else if (writer) {
                writer->closeTable();
                writer->closeDatabase();
            }
            writer.reset();
        }
    } catch (...) {
        result = false;
    }
    zel_JetInterface::setDriver(nullptr);
    return result;
}
