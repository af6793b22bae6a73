// New documents from document templates: the handler of every entry of the
// new-document menu.
//
// A template definition (".tpl") names in its APP lines the object type, the
// file name's prefix and extension, the template file beside the definition
// and the program that opens the result. The program is never one the
// definition names itself: it is the program of the configuration section the
// definition's application code names, or the one the desktop associates
// with the file, and it gets the definition's arguments as words of its own.

#include "giu_ReportUtil.h"

#include "ProcessRunner.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "kit_Menu.h"
#include "kit_Window.h"
#include "ow_DbNetwork.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "vc_TokenString.h"
#include "win_file.h"
#include "win_path.h"
#include "win_process.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ListToRtf.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <string>
#include <vector>

namespace {
namespace newdocs {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// What a template definition's APP lines say about a new document.
struct NewDocumentTemplate {
    std::wstring application;
    std::wstring templateName;
    std::wstring extension;
    std::wstring prefix;
    std::wstring type;
    std::wstring argumentBefore;
    std::wstring argumentAfter;
    std::wstring action;
    vc_Collection<vc_TokenString> properties;  // owned
    bool noCounter = false;

    ~NewDocumentTemplate() { properties.clearAndDestroy(); }

    bool read(const vc_String& path)
    {
        vc_FileReader reader;
        if (!reader.open(path))
            return false;
        do {
            const std::wstring line = reader.getLine().wstr();
            const std::vector<std::wstring> words = vc_split(line, L'=');
            const std::wstring& key = words[0];
            const std::wstring value = words.size() > 1 ? words[1] : std::wstring();
            if (key == L"APP")
                application = value;
            else if (key == L"APP_TEMPLATE")
                templateName = value;
            else if (key == L"APP_EXTENTION")
                extension = value;
            else if (key == L"APP_PRAEFIX")
                prefix = value;
            else if (key == L"APP_OBJECT")
                type = value;
            else if (key == L"APP_PRENEWARGUMENT")
                argumentBefore = value;
            else if (key == L"APP_POSTNEWARGUMENT")
                argumentAfter = value;
            else if (key == L"APP_ACTION")
                action = value;
            else if (key == L"APP_PROPERTY")
                properties.append(new vc_TokenString(vc_String(line.substr(line.find(L'=') + 1)), vc_String(L":")));
            else if (key == L"APP_NOCOUNTER" && vc_String(value).asInt() == 1)
                noCounter = true;
        } while (!reader.eof());
        return true;
    }
};

// "Doc$P_name$_" takes the target's formatted value in place of the
// property name; a target without that property gives the name alone.
std::wstring completedPrefix(const std::wstring& prefix, zel_PropertyObject* target)
{
    if (target == nullptr || prefix.find(L'$') == std::wstring::npos)
        return prefix;
    const std::vector<std::wstring> words = vc_split(prefix, L'$');
    std::wstring result = prefix;
    if (zel_OwnedProperty property{target, zel_UcString(words[1].c_str())}) {
        result = words[0] + property->formattedValue().asWChar() + (words.size() > 2 ? words[2] : L"");
    } else {
        result = words[1];
    }
    vc_String name(result);
    ow_FileUtil::replaceInvalidChars(name);
    return name.wstr();
}

// The template file lies beside its definition, inside the template folder
// (or, for a definition from elsewhere, inside the definition's own folder).
std::wstring templatePathOf(const std::wstring& definition, const std::wstring& templateName)
{
    if (templateName.empty())
        return std::wstring();
    const std::size_t slash = definition.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : definition.substr(0, slash);
    const std::wstring path = folder + L"\\" + templateName;
    std::wstring root = giu_ReportUtil::documentTemplateFolder().wstr();
    if (root.empty() || !win::IsInsideFolder(root, definition))
        root = folder;
    if (root.empty() || win::ConfinePath(root, path).empty())
        return std::wstring();
    return path;
}

bool isFilledByListGenerator(const std::wstring& fileName)
{
    const std::wstring extension = win::SplitPath(fileName).ext;
    for (const wchar_t* filled : {L".rtf", L".txt", L".csv", L".doc", L".docx", L".docm", L".htm", L".html"})
        if (win::EqualsNoCase(extension, filled))
            return true;
    return false;
}

// The words of an argument text as the program would read them from its
// command line: blanks separate, double quotes group.
void appendArgumentWords(std::vector<std::wstring>& args, const std::wstring& argument)
{
    if (argument.empty())
        return;
    std::vector<std::wstring> words = win::CommandLineToArgv(L"x " + argument);
    for (std::size_t i = 1; i < words.size(); ++i)
        args.push_back(words[i]);
}

// Opens the new file in the program configured for the application code (its
// section's "APP"), else in the program the desktop associates with it.
void openNewFile(const NewDocumentTemplate& definition, const std::wstring& file)
{
    ProcessRunner runner;
    vc_String program;
    if (!definition.application.empty())
        program = vc_Environment::getEntry(vc_String(definition.application), vc_String(L"APP"));
    if (program.isEmpty() || !win::FileExists(program.wstr())) {
        bool fromApplication = false;
        if (!runner.findProgramForDocument(vc_String(file), program, nullptr, fromApplication))
            return;
    }
    std::wstring before = definition.argumentBefore;
    std::wstring after = definition.argumentAfter;
    if (before.empty() && after.empty() && !definition.application.empty()) {
        const vc_String section(definition.application);
        before = vc_Environment::getEntry(section, vc_String(L"APP_PRENEWARGUMENT")).wstr();
        after = vc_Environment::getEntry(section, vc_String(L"APP_POSTNEWARGUMENT")).wstr();
    }
    std::vector<std::wstring> args{program.wstr()};
    appendArgumentWords(args, before);
    args.push_back(win::ToNativePath(file));
    appendArgumentWords(args, after);
    if (!runner.runExternalProgram(args))
        VReport::show(nullptr, L"ERROR!", text(L"ERROR_NOVIEWER"));
}

// The template copy filled with the new object's data. The copy is replaced
// only by a complete output; a fill or move that fails leaves the copy and
// says so.
void fillNewFile(zel_PropertyObject* object, const std::wstring& folder, const std::wstring& name,
                 const std::wstring& file)
{
    const std::wstring output = file + L"$tmp$";
    giu_GuiContext::instance().beginBusy();
    {
        zel_ListToRtf generator(false);
        generator.generate(object, zel_UcString(name.c_str()), zel_UcString(folder.c_str()),
                           zel_UcString(output.c_str()));
    }
    giu_GuiContext::instance().endBusy();
    if (win::FileExists(output) && win::MoveFile(output, file, true))
        return;
    win::DeleteFile(output);
    std::wstring message = text(L"ERROR_NEWDOCUMENT_NOTFILLED");
    const std::size_t at = message.find(L"%s");
    if (at != std::wstring::npos)
        message.replace(at, 2, file);
    zel_ReportScope errors;
    if (errors)
        errors->showText(message.c_str());
}

// The object editor of the main view; without a main view nobody can edit.
bool edit(zel_PropertyObject* object)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    return view != nullptr && view->editObject(object, 1, 0);
}

}  // namespace newdocs
}  // namespace

void giu_ReportUtil::newDocumentFromTemplate(VMenuItem& item)
{
    if (currentObject == nullptr)
        return;
    auto* entry = dynamic_cast<ow_DbNetwork*>(currentObject);
    zel_PropertyObject* target = currentObject;
    if (entry != nullptr) {
        giu_GuiContext::instance().beginBusy();
        target = ow_DbNetwork::openProject(entry);
        giu_GuiContext::instance().endBusy();
        if (target == nullptr)
            return;
    }
    // The project opened for a network entry is closed on every way out.
    struct ProjectCloser {
        ow_DbNetwork* entry;
        ~ProjectCloser() { close(); }
        void close()
        {
            if (entry != nullptr)
                ow_DbNetwork::closeProject(entry);
            entry = nullptr;
        }
    } opened{entry};

    const int index = item.itemData();
    if (index < 0) {
        giu_GuiContext::instance().beginBusy();
        addFilesToObject(target, nullptr, nullptr, false);
        giu_GuiContext::instance().endBusy();
        return;
    }
    if (static_cast<uint32_t>(index) >= documentTemplates.count() || documentTemplates.at(index) == nullptr)
        return;
    const vc_String definitionPath(*documentTemplates.at(index));
    newdocs::NewDocumentTemplate definition;
    if (!definition.read(definitionPath))
        return;
    const std::wstring prefix = newdocs::completedPrefix(definition.prefix, target);
    const std::wstring templatePath = newdocs::templatePathOf(definitionPath.wstr(), definition.templateName);
    if (templatePath.empty())
        return;

    zel_UcString fileName;
    zel_UcString folder;
    const vc_String type(definition.type);
    const vc_String application(definition.application);
    giu_DocumentUtil documents;
    zel_PropertyObject* made = documents.createDocumentFromTemplate(
        target, type.asChar(), prefix.c_str(), definition.extension.c_str(), templatePath.c_str(), application.asChar(),
        &definition.properties, true, definition.noCounter, fileName, folder, true);
    if (made == nullptr)
        return;
    const std::wstring file = win::JoinPath(folder.asWChar(), fileName.asWChar());

    bool kept = true;
    if (settings::ShowObjectEditorOnNew.on() && giu_GuiContext::instance().mainView() != nullptr)
        kept = newdocs::edit(made);
    while (kept && !checkMustFields(made, false))
        kept = newdocs::edit(made);
    if (!kept) {
        win::DeleteFile(file);
        delete made;
        return;
    }

    if (newdocs::isFilledByListGenerator(fileName.asWChar()))
        newdocs::fillNewFile(made, folder.asWChar(), fileName.asWChar(), file);
    if (definition.action == L"OPEN")
        newdocs::openNewFile(definition, file);

    opened.close();
    rememberFavourite(vc_String(L"DOC_FAVOUR"), documentFavourites, definitionPath);
}

bool giu_ReportUtil::addDocuments(zel_PropertyObject* target, const vc_String& files, const vc_String& propertyName)
{
    if (target == nullptr)
        return false;
    auto* project = dynamic_cast<zel_Project*>(target->project());
    if (project == nullptr)
        project = dynamic_cast<zel_Project*>(target);
    zel_ObjectManager* manager =
        owu_DefaultObjectUtil::ensureObjectManager() ? ow_GlobalContext::instance().objectManager() : nullptr;
    if (project == nullptr || manager == nullptr)
        return false;
    bool all = true;
    const vc_TokenString list(files, vc_String(L"#\u00a7#"));
    for (int i = 0; i < list.wordNumber(); ++i) {
        const std::wstring path = list.word(i).wstr();
        if (path.empty())
            continue;
        zel_WorldObject* document = manager->createObject(L"ZEL-RDOC");
        if (document == nullptr) {
            all = false;
            continue;
        }
        if (document->project() != project)
            project->addWorldObject(document);
        const std::size_t cut = path.find_last_of(L"\\/");
        document->setName(zel_UcString((cut == std::wstring::npos ? path : path.substr(cut + 1)).c_str()));
        document->setPropertyText(propertyName, vc_String(path.c_str()), false);
        target->addSubObject(document, ow_LinkKind::STRUCTURE);
    }
    return all;
}
