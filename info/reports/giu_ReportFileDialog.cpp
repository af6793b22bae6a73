// The report options dialog (see the header).
#include "giu_ReportFileDialog.h"

#include "giu_GuiContext.h"
#include "giu_ReportUtil.h"
#include "kit.h"
#include "ow_FileUtil.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_TokenString.h"

#include <string>

V_CLASS_DEFINE(giu_ReportFileDialog, zel_InfoObject)

giu_ReportFileDialog::giu_ReportFileDialog() = default;

giu_ReportFileDialog::giu_ReportFileDialog(VWindow* owner) : zel_InfoObject(owner) {}

zel_Project* giu_ReportFileDialog::projectOf(zel_PropertyObject* object)
{
    if (auto* project = dynamic_cast<zel_Project*>(object))
        return project;
    return object != nullptr ? dynamic_cast<zel_Project*>(object->project()) : nullptr;
}

zel_PropertyObject* giu_ReportFileDialog::documentGroupAt(zel_PropertyObject* project, const vc_String& path)
{
    if (project == nullptr)
        return nullptr;
    const vc_TokenString levels(path.wstr().c_str(), L"\\");
    zel_PropertyObject* at = project;
    int found = 0;
    for (int i = 0; i < levels.wordNumber(); ++i) {
        const std::wstring name = levels.word(i).wstr();
        if (name.empty())
            continue;
        vc_Collection<zel_PropertyObject> groups;
        at->collectSubObjectsBySpec(groups, ow_LinkKind::STRUCTURE, zel_TokenString("VCS-DGRP", ","),
                                    zel_TokenString("", ","));
        zel_PropertyObject* next = nullptr;
        for (std::uint32_t g = 0; g < groups.count() && next == nullptr; ++g)
            if (std::wstring(groups.at(g)->name().asWChar()) == name)
                next = groups.at(g);
        if (next == nullptr)
            return nullptr;
        at = next;
        ++found;
    }
    return found > 0 ? at : nullptr;
}

vc_String giu_ReportFileDialog::proposedFileName(zel_PropertyObject* target, const vc_String& prefix,
                                                 const vc_String& extension, bool noCounter, bool forceCounter)
{
    if (zel_Project* project = projectOf(target)) {
        const vc_String path = project->newDocumentFileName(extension, prefix, 0, noCounter, forceCounter, nullptr);
        const win::PathParts parts = win::SplitPath(path.wstr());
        if (!parts.name.empty())
            return vc_String(parts.name + parts.ext);
    }
    return giu_ReportUtil().nextCounterFileName(vc_Environment::prjPath(), extension, prefix);
}

void giu_ReportFileDialog::setUp(zel_PropertyObject* target, const vc_String& prefix, const vc_String& extension,
                                 bool wholeSelection, bool noCounter, bool outsideProject, bool perObjectNoCounter,
                                 bool forceCounter, int reportLanguage, const vc_String& outputLanguage,
                                 const vc_String& documentGroupStatement)
{
    m_target = target;
    m_prefix = prefix;
    m_extension = extension;
    m_wholeSelection = wholeSelection;
    m_noCounter = noCounter;
    m_outsideProject = outsideProject;
    m_perObjectNoCounter = perObjectNoCounter;
    m_forceCounter = forceCounter;
    m_reportLanguage = reportLanguage;
    m_outputLanguage = outputLanguage;
    m_groupProposal = vc_TokenString(documentGroupStatement.wstr().c_str(), L";").word(0);
}

VCheckBox* giu_ReportFileDialog::checkBox(const wchar_t* name)
{
    return kit_cast<VCheckBox>(findControl(vc_String(name)));
}

void giu_ReportFileDialog::setChecked(const wchar_t* name, bool checked)
{
    if (VCheckBox* box = checkBox(name))
        box->setChecked(checked);
}

bool giu_ReportFileDialog::isChecked(const wchar_t* name)
{
    VCheckBox* box = checkBox(name);
    return box != nullptr && box->isChecked() && box->isEnabled();
}

// In a message box: the information dialogs' own error report only writes
// the error file, and the user is to correct the entry.
void giu_ReportFileDialog::showProblem(const vc_String& text)
{
    VWindow::reportError(text.wstr());
}

void giu_ReportFileDialog::run(vc_String& fileName, bool& createDocument, bool& exportForConfiguration,
                               bool& attachToObject, zel_PropertyObject*& targetFolder, int& reportLanguage,
                               vc_String& outputLanguage, bool& wholeSelection, bool& inBackground, bool& ok,
                               bool& onServer)
{
    ok = false;
    loadDialog(vc_String(L"igreport.vrf"), vc_String(L"ReportFile"));
    bindStandardControls(nullptr);
    if (VWindow* name = findControl(vc_String(L"filename"))) {
        name->setText(proposedFileName(m_target, m_prefix, m_extension, m_noCounter, m_forceCounter).wstr());
        if (m_perObjectNoCounter)
            name->disable();
    }
    if (auto* choose = kit_cast<VButton>(findControl(vc_String(L"choosefile")))) {
        choose->uponClick([this] { chooseFile(); });
        if (m_perObjectNoCounter)
            choose->disable();
    }
    setChecked(L"createdocument", createDocument);
    setChecked(L"attachtoobject", attachToObject);
    setChecked(L"wholeselection", m_wholeSelection);
    setChecked(L"exportconfig", exportForConfiguration);
    setChecked(L"background", inBackground);
    setChecked(L"onserver", onServer);
    setChecked(L"translate", m_reportLanguage == 3);
    if (VWindow* language = findControl(vc_String(L"outputlanguage")))
        language->setText(m_outputLanguage.wstr());
    VWindow* group = findControl(vc_String(L"documentgroup"));
    if (group != nullptr) {
        m_initialGroup = targetFolder;
        m_initialGroupText = targetFolder != nullptr ? vc_String(targetFolder->name().asWChar()) : m_groupProposal;
        group->setText(m_initialGroupText.wstr());
    }
    if (m_outsideProject) {
        for (const wchar_t* name : {L"attachtoobject", L"documentgroup"})
            if (VWindow* control = findControl(vc_String(name)))
                control->disable();
    }

    showModal();
    if (!wasAccepted())
        return;
    ok = true;
    fileName = m_fileName;
    createDocument = isChecked(L"createdocument");
    attachToObject = isChecked(L"attachtoobject");
    wholeSelection = isChecked(L"wholeselection");
    exportForConfiguration = isChecked(L"exportconfig");
    inBackground = isChecked(L"background");
    onServer = isChecked(L"onserver");
    targetFolder = m_group;
    if (isChecked(L"translate")) {
        reportLanguage = 3;
        VWindow* language = findControl(vc_String(L"outputlanguage"));
        outputLanguage = vc_String(language != nullptr ? language->text() : std::wstring());
    } else if (m_reportLanguage == 3) {
        reportLanguage = 1;
        outputLanguage = vc_String();
    }
}

bool giu_ReportFileDialog::hasFolder(const vc_String& fileName)
{
    const win::PathParts parts = win::SplitPath(fileName.wstr());
    return !parts.drive.empty() || !parts.dir.empty();
}

bool giu_ReportFileDialog::isValidChoice(const vc_String& fileName, bool intoProject)
{
    if (!hasFolder(fileName))
        return ow_FileUtil::isValidFileName(fileName);
    // A report of the project lies in the project's folder: a name alone.
    const std::wstring native = win::ToNativePath(fileName.wstr());
    if (intoProject || native.empty() || native.front() != L'/')
        return false;
    const win::PathParts parts = win::SplitPath(fileName.wstr());
    return ow_FileUtil::isValidFileName(vc_String(parts.name + parts.ext));
}

void giu_ReportFileDialog::chooseFile()
{
    VWindow* name = findControl(vc_String(L"filename"));
    if (name == nullptr)
        return;
    const vc_String typed(name->text());
    // The chooser opens where the report would go now.
    const std::wstring folder = win::ToNativePath(vc_Environment::tempPath().wstr());
    const std::wstring initial = hasFolder(typed) ? typed.wstr() : folder + L"/" + win::ToNativePath(typed.wstr());
    std::wstring extension = m_extension.wstr();
    const vc_String filter(extension.empty() ? std::wstring(L"*|*") : L"*." + extension + L"|*." + extension + L"|*|*");
    vc_String chosen;
    if (!giu_GuiContext::instance().chooseFile(false, zel_LangInterface::langStr(vc_String(L"HELP_REPORT_CHOOSEFILE")),
                                               vc_String(initial), filter, chosen))
        return;
    name->setText(chosen.wstr());
    // A file in a folder of the user's choice is no document of the project.
    setChecked(L"createdocument", false);
    setChecked(L"attachtoobject", false);
}

void giu_ReportFileDialog::okPressed()
{
    VWindow* name = findControl(vc_String(L"filename"));
    const vc_String typed(name != nullptr ? name->text() : std::wstring());
    // One report per object names its files itself; the line is only shown.
    if (!m_perObjectNoCounter && !isValidChoice(typed, isChecked(L"createdocument"))) {
        showProblem(placeArgument(zel_LangInterface::langStr(vc_String(L"WARNING_INVALID_FILENAME")), typed));
        return;
    }
    m_group = nullptr;
    VWindow* group = findControl(vc_String(L"documentgroup"));
    const vc_String groupPath(group != nullptr && group->isEnabled() ? group->text() : std::wstring());
    if (!groupPath.isEmpty() && isChecked(L"createdocument")) {
        m_group = m_initialGroup != nullptr && groupPath.wstr() == m_initialGroupText.wstr()
                      ? m_initialGroup
                      : documentGroupAt(projectOf(m_target), groupPath);
        if (m_group == nullptr) {
            showProblem(zel_LangInterface::langStr(vc_String(L"INFO_REPORT_DOCUMENTGROUP_NOT_FOUND")));
            return;
        }
    }
    m_fileName = typed;
    zel_InfoObject::okPressed();
}
