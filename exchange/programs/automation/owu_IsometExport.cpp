#include "owu_IsometExport.h"

#include "owu_FileDialogs.h"

#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_FileWriter.h"
#include "vc_Settings.h"
#include "vc_TokenString.h"
#include "vc_ValueCollection.h"
#include "win_codepage.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_Float.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <atomic>
#include <climits>
#include <cwchar>
#include <filesystem>
#include <string>

namespace owu_IsometExport_cpp {
// (named: the unity build joins this file with others)

// Raised by the first export object that sees the entry at 1, never lowered
// while the program runs: the popup menus ask it.
std::atomic<bool> g_vazExportOn{false};

std::wstring textOf(const zel_UcString& text)
{
    return text.asWChar() ? text.asWChar() : L"";
}

// The leading integer of a text as the C library's string-to-int reads it
// (blanks, a sign, digits; nothing else), held to the range of an int.
int leadingInteger(const std::wstring& text)
{
    const long long value = std::wcstoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// The export is the user's menu entry (the isometric list of a plant
// object): its failure is shown to the user, not only on the console.
void showFailure()
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(zel_LangInterface::langStr(vc_String(L"ISOMET_FAZ_EXPORT_FAILED")).asWChar());
}

}  // namespace owu_IsometExport_cpp

owu_IsometExport::owu_IsometExport()
{
    const vc_String entry = settings::IsometVaz.text();
    if (!entry.wstr().empty() && owu_IsometExport_cpp::leadingInteger(entry.wstr()) == 1)
        owu_IsometExport_cpp::g_vazExportOn = true;
}

bool owu_IsometExport::isVazExportOn()
{
    return owu_IsometExport_cpp::g_vazExportOn;
}

void owu_IsometExport::forgetVazSwitch()
{
    owu_IsometExport_cpp::g_vazExportOn = false;
}

int owu_IsometExport::padToWidth(vc_String& text, int width)
{
    std::wstring padded = text.left(width).wstr();
    if (static_cast<int>(padded.size()) < width)
        padded.append(static_cast<std::size_t>(width) - padded.size(), L' ');
    text = vc_String(padded.c_str());
    return static_cast<int>(padded.size());
}

vc_String owu_IsometExport::outputFolder()
{
    std::wstring folder = settings::IsometOutputPath.text().wstr();
    if (folder.empty() || folder.back() != L'\\')
        folder += L'\\';
    return vc_String(folder.c_str());
}

bool owu_IsometExport::chooseOutputFile()
{
    const vc_String folder = outputFolder();
    owu_FileDialogs& dialogs = owu_FileDialogs::instance();
    dialogs.processPendingChanges();
    vc_TokenString result(vc_String(L""));
    const vc_String start((folder.wstr() + L"*.vaz").c_str());
    if (dialogs.getFileName(0, start, vc_String(L"*.vaz"), 0, 0, result) == 0)
        return false;
    outputFile = vc_String(result.wstr().c_str());
    return true;
}

bool owu_IsometExport::openOutput(vc_FileWriter& writer) const
{
    // The file goes only into the folder the settings name (the dialog's
    // start folder) or a folder below it: its folder must lie inside, links
    // resolved, while a link at the file's own name is replaced, never
    // followed. A name that leads out is not written.
    namespace fs = std::filesystem;
    const std::wstring root = win::ToNativePath(outputFolder().wstr());
    fs::path chosen(win::ToOsPath(outputFile.wstr()));
    if (chosen.is_relative())
        chosen = fs::path(win::ToOsPath(root)) / chosen;
    chosen = chosen.lexically_normal();
    const fs::path name = chosen.filename();
    if (name.empty() || name == "." || name == "..")
        return false;
    const std::wstring folder = win::ConfinePath(root, win::FromOsPath(chosen.parent_path().string()));
    if (folder.empty())
        return false;
    const std::wstring target = win::JoinPath(folder, win::FromOsPath(name.string()));
    return writer.openReplacing(vc_String(target.c_str()), false);
}

bool owu_IsometExport::writeRecord(vc_FileWriter& writer, const vc_String& record)
{
    return writer.writeLine(win::fromWide(record.wstr(), win::CP_1252).c_str());
}

bool owu_IsometExport::writeHeaderRecord(vc_FileWriter& writer, char mode)
{
    zel_PropertyObject* project = currentPipeline ? currentPipeline->project() : nullptr;
    if (!project)
        return false;
    // The header takes the values as they are: an empty one gives blanks.
    const auto field = [](zel_PropertyObject* object, const wchar_t* name, int width, std::wstring& record) {
        const zel_OwnedProperty value(object, zel_UcString(name));
        if (!value.get())
            return false;
        vc_String text(owu_IsometExport_cpp::textOf(value.get()->value()).c_str());
        padToWidth(text, width);
        record += text.wstr();
        return true;
    };
    std::wstring record = L"KOPF";
    if (!field(project, L"PROJECT_NO", 8, record))
        return false;
    record += static_cast<wchar_t>(static_cast<unsigned char>(mode));
    if (!field(currentPipeline, L"PLANT_BMK", 16, record))
        return false;
    writeRecord(writer, vc_String(record.c_str()));
    return true;
}

bool owu_IsometExport::readField(vc_String& text, zel_PropertyObject* object, const wchar_t* property, int width,
                                 bool optional)
{
    const zel_OwnedProperty value(object, zel_UcString(property));
    zel_Property* found = value.get();
    const bool missing = !found || found->isEmpty();
    if (optional) {
        text = missing ? vc_String(L"") : vc_String(owu_IsometExport_cpp::textOf(found->value()).c_str());
    } else {
        if (missing || owu_IsometExport_cpp::textOf(found->value()).empty())
            return false;
        text = vc_String(owu_IsometExport_cpp::textOf(found->value()).c_str());
    }
    padToWidth(text, width);
    return true;
}

bool owu_IsometExport::quantityField(vc_String& text, zel_PropertyObject* component)
{
    const zel_String& type = component->type();
    const bool byLength = type == "ZEL-PIPE" || type == "ZEL-PHOS";
    const zel_OwnedProperty value(component, zel_UcString(byLength ? L"LENGTH" : L"QUANTITY"));
    zel_Property* found = value.get();
    if (!found || found->isEmpty() || owu_IsometExport_cpp::textOf(found->value()).empty())
        return false;
    int quantity = 0;
    if (byLength) {
        // Whole millimetres: the value with ten decimals, its fraction cut.
        wchar_t buffer[100] = {};
        const zel_Float millimetres(found->magnitude().valueIn(zel_UcString(L"mm")));
        millimetres.format(10, buffer, 100, L"");
        quantity = owu_IsometExport_cpp::leadingInteger(buffer);
    } else {
        quantity = found->intValue();
    }
    text = vc_String(std::to_wstring(quantity).c_str());
    padToWidth(text, 10);
    return true;
}

void owu_IsometExport::writeItemRecords(zel_PropertyObject* pipeline, vc_FileWriter& writer)
{
    if (!pipeline)
        return;
    vc_Collection<zel_PropertyObject> components;
    pipeline->collectSubObjects(components, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, zel_TypeNumberList(),
                                zel_TypeNumberList());
    try {
        for (std::uint32_t i = 0; i < components.count(); ++i) {
            zel_PropertyObject* component = components.at(i);
            if (!component)
                continue;
            vc_String action, nennCode, choiceCode, firstDiameter, secondDiameter, pipeClass, addMaterial, quantity;
            if (!readField(action, component, L"ISOMET_ACTION", 1, false) ||
                !readField(nennCode, component, L"NENNCODE", 2, false) ||
                !readField(choiceCode, component, L"AUSWAHLCODE", 2, false))
                continue;
            if (!readField(firstDiameter, component, L"DN1WOP", 4, false))
                readField(firstDiameter, component, L"DNWOP", 4, true);
            if (!readField(secondDiameter, component, L"DN2WOP", 4, false))
                readField(secondDiameter, component, L"DNWOP", 4, true);
            if (!readField(pipeClass, component, L"PIPE_SPEC", 16, false) &&
                !readField(pipeClass, pipeline, L"PIPE_SPEC", 16, false))
                continue;
            if (!readField(addMaterial, component, L"ISOMET_ADD_MATERIAL", 4, false))
                continue;
            if (!quantityField(quantity, component))
                continue;
            const std::wstring record = L"HZ  " + action.wstr() + nennCode.wstr() + choiceCode.wstr() +
                                        firstDiameter.wstr() + secondDiameter.wstr() + quantity.wstr() +
                                        pipeClass.wstr() + addMaterial.wstr();
            writeRecord(writer, vc_String(record.c_str()));
        }
    } catch (...) {
        // A component that cannot be read ends this pipeline's items; the
        // export goes on with the next pipeline.
    }
}

void owu_IsometExport::exportPipelines(zel_PropertyObject* object, char mode)
{
    vc_Collection<zel_PropertyObject> pipelines;
    if (dynamic_cast<zel_Project*>(object)) {
        const zel_TokenString types(zel_String("ZEL-PLIN"), zel_String(";"));
        object->collectSubObjectsBySpec(pipelines, ow_LinkKind::STRUCTURE, types, types);
    } else if (object && object->type() == "ZEL-PLIN") {
        pipelines.append(object);
    }
    if (!chooseOutputFile())
        return;
    vc_FileWriter writer;
    if (!openOutput(writer))
        return;
    bool failed = false;
    try {
        for (std::uint32_t i = 0; i < pipelines.count() && !failed; ++i) {
            currentPipeline = pipelines.at(i);
            if (!writeHeaderRecord(writer, mode)) {
                failed = true;
                break;
            }
            if (mode == 'N')
                writeItemRecords(currentPipeline, writer);
        }
    } catch (...) {
        failed = true;
    }
    currentPipeline = nullptr;
    if (failed)
        owu_IsometExport_cpp::showFailure();
    writer.close();
}
