// The tree dialog: construction, loading and binding, the tree definitions
// and their recent list, the filling of the list and the coupling of the
// tree and the list.
#include "zel_TreeDialog.h"
#include "vc_Text.h"
#include "zel_InspectorInfo.h"

#include "giu_GuiContext.h"
#include "kit.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "vc_Action.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ListedObjectNotices.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyValueBox.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_TreeView.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_XObjectGraphic.h"

#include <cwchar>
#include <string>
#include <unordered_set>

V_CLASS_DEFINE(zel_TreeDialog, zel_InfoObject)

namespace zel_TreeDialog_cpp {

// Process-wide guards of the coupling (user-interface thread only).
bool listSelectionGuard = true;
bool sourceMarkGuard = false;
bool targetMarkGuard = false;
bool clearMarksGuard = false;

zel_UcString wordOf(const zel_UcTokenString& definition, int index)
{
    return definition.word(index);
}

bool isMajor(const zel_UcTokenString& definition)
{
    return std::wcscmp(definition.word(1).asWChar(), L"MAJOR") == 0;
}

std::wstring withoutMark(const zel_UcString& name)
{
    std::wstring text(name.asWChar());
    if (!text.empty() && text[0] == L'>')
        text.erase(0, 1);
    return text;
}

// Whether the ","-separated list holds the code as a whole entry: a code
// that is only the front of another ("VCS-DB" in "VCS-DBGP") is no match.
bool listHoldsCode(const std::wstring& list, const std::wstring& code)
{
    if (code.empty())
        return false;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(L',', start);
        if (end == std::wstring::npos)
            end = list.size();
        if (vc_trimmed(list.substr(start, end - start), L" \t") == code)
            return true;
        start = end + 1;
    }
    return false;
}

bool containsKind(const zel_UcString& kinds, const wchar_t* kind)
{
    return listHoldsCode(kinds.asWChar(), kind);
}

void setButton(VButton* button, bool pressed)
{
    if (button == nullptr)
        return;
    button->setPressedState(pressed);
    button->invalidate();
}

}  // namespace zel_TreeDialog_cpp

using namespace zel_TreeDialog_cpp;

const wchar_t* zel_TreeDialog::separatorLine()
{
    static const std::wstring line(60, L'-');
    return line.c_str();
}

zel_TreeDialog::zel_TreeDialog()
{
    initMembers();
}

zel_TreeDialog::zel_TreeDialog(VObject* owner) : zel_InfoObject(dynamic_cast<VWindow*>(owner))
{
    initMembers();
}

zel_TreeDialog::~zel_TreeDialog() noexcept
{
    zel_UpdateManagerInfo::instance()->removeObserver(this);
    registerOpen(false);
    m_inspector.reset();
    m_definitions.clearAndDestroy();
    m_objects.clear();
}

void zel_TreeDialog::initMembers()
{
    zel_UpdateManagerInfo::instance()->addObserver(this, &zel_TreeDialog::updateCallback, nullptr, nullptr, nullptr,
                                                   nullptr);
    registerOpen(true);
    loadDefinitions();
}

// The session's definitions, copied and sorted by name (wide-character
// order; an equal name goes before the equal entry already placed).
void zel_TreeDialog::loadDefinitions()
{
    m_definitions.clearAndDestroy();
    vc_Collection<zel_UcTokenString>& source = giu_GuiContext::instance().treeDefinitions();
    for (std::uint32_t i = 0; i < source.count(); ++i) {
        auto* copy = new zel_UcTokenString(*source.at(i));
        const zel_UcString name = copy->word(0);
        std::uint32_t low = 0;
        std::uint32_t high = m_definitions.count();
        while (low < high) {
            const std::uint32_t middle = (low + high) / 2;
            if (std::wcscmp(m_definitions.at(middle)->word(0).asWChar(), name.asWChar()) < 0)
                low = middle + 1;
            else
                high = middle;
        }
        if (low >= m_definitions.count())
            m_definitions.append(copy);
        else
            m_definitions.insertAt(low, copy);
    }
}

const zel_UcTokenString* zel_TreeDialog::currentDefinitionText() const
{
    if (m_currentDefinition < 0 || static_cast<std::uint32_t>(m_currentDefinition) >= m_definitions.count())
        return nullptr;
    return m_definitions.at(static_cast<std::uint32_t>(m_currentDefinition));
}

int zel_TreeDialog::defaultDefinitionFor(const zel_String& typeCode) const
{
    const std::wstring code = zel_UcString(typeCode.asChar()).asWChar();
    for (std::uint32_t i = 0; i < m_definitions.count(); ++i)
        if (listHoldsCode(m_definitions.at(i)->word(3).asWChar(), code))
            return static_cast<int>(i);
    return -1;
}

// ===== loading ===================================================================================

bool zel_TreeDialog::prepare(zel_PropertyObject* root)
{
    loadDialog(L"igendlga.vrf", L"Treedialog");
    if (loadedDialog() == nullptr)
        return false;
    if (!m_title.empty())
        setText(m_title);
    bindControls(root);
    return true;
}

void zel_TreeDialog::setTitle(const std::wstring& title)
{
    m_title = title;
    if (loadedDialog() != nullptr)
        setText(title);
}

zel_PropertyObject* zel_TreeDialog::loadTreeDialog(zel_PropertyObject* root)
{
    giu_GuiContext::instance().beginBusy();
    const bool loaded = prepare(root);
    m_selectionMode = 0;
    giu_GuiContext::instance().endBusy();
    if (loaded)
        showModal();
    return root;
}

zel_PropertyObject* zel_TreeDialog::loadTreeDialogWithDefinition(zel_PropertyObject* root, const vc_String& title,
                                                                 const zel_String& definitionName,
                                                                 vc_String& loadedTitle, bool selectionMode)
{
    giu_GuiContext::instance().beginBusy();
    const bool loaded = prepare(root);
    if (selectionMode)
        setSelectionMode(true);
    else
        m_selectionMode = 0;
    std::wstring caption = text();
    if (caption.size() > 500)
        caption.resize(500);
    loadedTitle = vc_String(caption.c_str());
    if (definitionName.length() > 0) {
        const zel_UcString wanted(definitionName.asChar());
        for (std::uint32_t i = 0; i < m_definitions.count(); ++i) {
            if (std::wcscmp(m_definitions.at(i)->word(0).asWChar(), wanted.asWChar()) != 0)
                continue;
            m_currentDefinition = static_cast<int>(i);
            applyDefinition(*m_definitions.at(i));
            if (m_definitionChoice != nullptr)
                m_definitionChoice->setSelection(m_currentDefinition);
            break;
        }
    }
    if (title.length() > 0)
        setText(title.wstr());
    giu_GuiContext::instance().endBusy();
    if (loaded)
        showModal();
    return root;
}

zel_PropertyObject* zel_TreeDialog::loadSelectionDialog(zel_PropertyObject* root)
{
    const bool loaded = prepare(root);
    setSelectionMode(true);
    if (loaded)
        showModal();
    return root;
}

void zel_TreeDialog::setSelectionMode(bool on)
{
    m_selectionMode = on ? 1 : 0;
    arrangeEndButtons();
}

void zel_TreeDialog::bindControls(zel_PropertyObject* root)
{
    m_rootObject = root;
    auto button = [this](const wchar_t* name) { return kit_cast<VButton>(findControl(name)); };
    auto bind = [&](const wchar_t* name, void (zel_TreeDialog::*handler)()) -> VWindow* {
        VButton* control = button(name);
        if (control != nullptr)
            control->uponClick([this, handler] { (this->*handler)(); });
        return control;
    };

    m_subViewButton = button(L"treedownviewbutton");
    m_majorViewButton = button(L"treeupviewbutton");
    bind(L"treedownviewbutton", &zel_TreeDialog::onSubView);
    bind(L"treeupviewbutton", &zel_TreeDialog::onMajorView);

    m_definitionChoice = kit_cast<zel_PropertyValueBox>(findControl(L"selecttreetype"));
    if (m_definitionChoice != nullptr) {
        m_definitionChoice->uponChosen([this] { onDefinitionChosen(m_definitionChoice->selection()); });
        fillDefinitionChoice();
        if (giu_GuiContext::instance().appMode() == 1)
            m_definitionChoice->disable();
        if (isEmbedded())
            m_definitionChoice->setDropDownWidth(100);
    }

    if (VWindow* placeholder = findControl(L"treeview")) {
        const VFrame frame = placeholder->frame();
        VWindow* parent = placeholder->parentWindow();
        delete placeholder;
        m_treeView = new zel_TreeView(frame, parent != nullptr ? parent : this, m_rootObject, currentDefinitionText());
        m_treeView->setName(L"treeview");
        m_treeView->raise();
        m_treeView->setSelectionHandler(this, [this](VObject*) { onTreeSelection(); });
        m_treeView->setDoubleClickHandler(this, [this](VObject*) { return onTreeActivate(); });
        m_treeView->setSorted(1);
    }

    m_listView = kit_cast<zel_TableView>(findControl(L"treelist"));
    if (m_listView != nullptr) {
        m_listView->setUp();
        m_listView->setConfigEnabled(true);
        if (m_listView->tableModel() != nullptr)
            m_listView->tableModel()->setMode(1);
        m_listView->setObjects(&m_objects, 1, true);
        if (const zel_UcTokenString* current = currentDefinitionText())
            chooseListLabel(current->word(0));
        m_listView->fitColumnWidths(false);
        m_listView->setCellHandler([this](int) { onListSelection(); });
        m_listView->setMultiSelect(1);
        if (m_treeView != nullptr)
            m_treeView->setMenuContext(m_listView);
    }
    if (m_treeView != nullptr) {
        // A data transfer begun or ended in the tree is begun or ended in
        // the list as well (the view is the dialog's: the hooks end with it).
        m_treeView->uponDataTransferBegun([this](zel_TreeView* view, bool from) {
            return from ? onDataSourceMarked(view) : onDataTargetMarked(view);
        });
        m_treeView->uponDataTransferEnded([this](zel_TreeView* view) { onDataMarksCleared(view); });
    }

    if (m_treeView != nullptr)
        m_treeView->buildTree(1);
    fillList(true, true);

    m_sortDownButton = button(L"treesortdown");
    bind(L"treesortdown", &zel_TreeDialog::onSortDown);
    setButton(m_sortDownButton, true);
    m_onlySubButton = button(L"onlysub");
    bind(L"onlysub", &zel_TreeDialog::onOnlySub);
    setButton(m_onlySubButton, m_onlySub);
    m_inspectorButton = button(L"inspector");
    bind(L"inspector", &zel_TreeDialog::toggleInspector);
    bind(L"treebutton", &zel_TreeDialog::onTreeButton);
    if (VWindow* import = bind(L"import", &zel_TreeDialog::onImport))
        if (ow_KernelState::instance().isReadOnly())
            import->disable();
    bind(L"edittreedef", &zel_TreeDialog::onEditDefinitions);
    const bool cadReady = ow_UtilityContext::instance().cadApplication() != nullptr &&
                          ow_GlobalContext::instance().currentDrawing() != nullptr;
    if (VWindow* highlight = bind(L"highlightobjects", &zel_TreeDialog::onHighlight))
        cadReady ? highlight->enable() : highlight->disable();
    m_endButton = bind(L"endbutton", &zel_TreeDialog::onEnd);
    m_quitButton = bind(L"quitbutton", &zel_TreeDialog::onQuit);
    if (m_endButton != nullptr)
        m_endButton->hide();
    if (m_quitButton != nullptr)
        m_quitButton->hide();
    m_searchButton = bind(L"searchword", &zel_TreeDialog::onSearch);
    m_exportButton = bind(L"exporttocsv", &zel_TreeDialog::onExportCsv);
    m_openTreeButton = bind(L"opentreebutton", &zel_TreeDialog::onOpenLevel);
    m_closeTreeButton = bind(L"closetreebutton", &zel_TreeDialog::onCloseLevel);
    m_openAllTreeButton = bind(L"openalltreebutton", &zel_TreeDialog::onOpenAll);
    m_mergeButton = bind(L"printrtftree", &zel_TreeDialog::onMerge);
    if (m_mergeButton != nullptr)
        cadReady ? m_mergeButton->enable() : m_mergeButton->disable();
    m_zoomObjectButton = bind(L"zoomobject", &zel_TreeDialog::onZoom);
    m_panObjectButton = bind(L"panobject", &zel_TreeDialog::onPan);
    const bool mayInsert = !ow_KernelState::instance().isReadOnly() && giu_GuiContext::instance().appMode() != 1;
    const std::pair<const wchar_t*, int> pickers[] = {{L"objectmanagersingle", 1}, {L"objectmanagermulti", 2}};
    for (const auto& [name, mode] : pickers) {
        VButton* picker = button(name);
        if (picker == nullptr)
            continue;
        picker->uponClick([this, mode = mode] {
            if (m_treeView != nullptr)
                m_treeView->insertUnderStructure(mode);
        });
        mayInsert ? picker->enable() : picker->disable();
    }
    m_viewInDrawingButton = bind(L"viewobjectindrawing", &zel_TreeDialog::onViewInDrawing);
    if (m_viewInDrawingButton != nullptr)
        m_viewInDrawingButton->disable();

    bindStandardControls(root);
    if (isEmbedded()) {
        hideForEmbedding();
        stackSideButtons();
    }
    onTreeSelection();
    if (m_treeView != nullptr) {
        m_treeView->show();
        m_treeView->setFocus();
    }
    const VFrame size = frame();
    m_minWidth = size.width;
    m_minHeight = size.height;
    setResizable(true);
    setPlacementName(L"TREEDLG");

    for (const wchar_t* name : {L"treedownviewbutton", L"treeupviewbutton"})
        addResizeRuleByName(name, 100, 0, 0, 0);
    addResizeRuleByName(L"selecttreetype", 0, 0, 100, 0);
    for (const wchar_t* name : {L"treeview", L"treelist"})
        addResizeRuleByName(name, 0, 0, 100, 100);
    for (const wchar_t* name :
         {L"treesortdown", L"onlysub", L"inspector", L"import", L"edittreedef", L"highlightobjects"})
        addResizeRuleByName(name, 100, 0, 0, 0);
    for (const wchar_t* name : {L"endbutton", L"quitbutton"})
        addResizeRuleByName(name, 100, 100, 0, 0);
    for (const wchar_t* name :
         {L"searchword", L"exporttocsv", L"opentreebutton", L"closetreebutton", L"openalltreebutton", L"printrtftree",
          L"zoomobject", L"panobject", L"objectmanagersingle", L"objectmanagermulti", L"viewobjectindrawing",
          L"iconsizebutton"})
        addResizeRuleByName(name, 100, 0, 0, 0);
    addResizeRuleByName(L"shade", 0, 0, 100, 100);
    addResizeRuleByName(L"voskare", 0, 100, 0, 0);
    addResizeRuleByName(L"uppershade", 0, 0, 100, 50);
    addResizeRuleByName(L"lowershade", 0, 50, 100, 50);
    for (const wchar_t* name : {L"innertreeshade", L"middletreeshade", L"outertreeshade"})
        addResizeRuleByName(name, 0, 0, 100, 100);
    if (isEmbedded()) {
        packToolButtons();
        stackSideButtons();
    }
}

// ===== definitions ===============================================================================

void zel_TreeDialog::setViewButtons(bool sub)
{
    setButton(m_subViewButton, sub);
    setButton(m_majorViewButton, !sub);
}

void zel_TreeDialog::reassertViewButtons()
{
    setViewButtons(m_subTree);
}

void zel_TreeDialog::fillDefinitionChoice()
{
    if (m_definitionChoice != nullptr) {
        std::vector<std::wstring> lines;
        lines.reserve(m_definitions.count());
        for (std::uint32_t i = 0; i < m_definitions.count(); ++i)
            lines.emplace_back(zel_LangInterface::langStr(vc_String(m_definitions.at(i)->word(0).asWChar())).wstr());
        m_definitionChoice->setEntries(std::move(lines));
        if (m_rootObject != nullptr) {
            const int found = defaultDefinitionFor(m_rootObject->type());
            m_currentDefinition = found < 0 ? 0 : found;
        }
        m_definitionChoice->setSelection(m_currentDefinition);
    }
    const zel_UcTokenString* current = currentDefinitionText();
    m_subTree = current == nullptr || !isMajor(*current);
    setViewButtons(m_subTree);
}

void zel_TreeDialog::applyDefinition(zel_UcTokenString definition)
{
    if (isMajor(definition)) {
        if (m_subViewButton != nullptr)
            m_subTree = false;
    } else if (m_subViewButton != nullptr) {
        m_subTree = true;
    }
    setViewButtons(!isMajor(definition));
    if (m_definitionChoice == nullptr)
        return;
    if (m_treeView != nullptr) {
        m_treeView->setTreeDefinition(definition);
        m_treeStale = true;
        refreshTreeIfShown();
    }
    if (m_listView != nullptr) {
        m_listStale = true;
        refreshListIfShown();
        chooseListLabel(definition.word(0));
        m_listView->fitColumnWidths(true);
    }
}

void zel_TreeDialog::chooseListLabel(const zel_UcString& name)
{
    m_listLabel = name;
    if (m_listView == nullptr || m_listView->rowCount() == 0)
        return;
    m_listView->setLabelByName(m_listLabel, true);
    m_listLabel = zel_UcString();
}

void zel_TreeDialog::rebuildTree()
{
    if (m_treeView != nullptr)
        m_treeView->buildTree(1);
}

void zel_TreeDialog::refreshTreeIfShown()
{
    if (!m_treeStale || !m_treeShown)
        return;
    m_treeStale = false;
    giu_GuiContext::instance().beginBusy();
    rebuildTree();
    giu_GuiContext::instance().endBusy();
}

void zel_TreeDialog::refreshListIfShown()
{
    if (!m_listStale || !m_listShown)
        return;
    m_listStale = false;
    giu_GuiContext::instance().beginBusy();
    fillList(false, true);
    giu_GuiContext::instance().endBusy();
}

void zel_TreeDialog::onDefinitionChosen(int line)
{
    if (line == m_currentDefinition || line < 0 || static_cast<std::uint32_t>(line) >= m_definitions.count())
        return;
    auto choiceSelect = [this](int at) {
        if (m_definitionChoice != nullptr)
            m_definitionChoice->setSelection(at);
    };
    std::vector<std::wstring> lines =
        m_definitionChoice != nullptr ? m_definitionChoice->entries() : std::vector<std::wstring>{};
    auto insertLine = [&lines](std::size_t at, const std::wstring& text) {
        if (at <= lines.size())
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), text);
    };
    auto removeLine = [&lines](std::size_t at) {
        if (at < lines.size())
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
    };
    if (std::wcscmp(m_definitions.at(static_cast<std::uint32_t>(line))->word(0).asWChar(), separatorLine()) == 0) {
        choiceSelect(m_currentDefinition);
        return;
    }
    m_currentDefinition = line;
    applyDefinition(*m_definitions.at(static_cast<std::uint32_t>(line)));

    const std::wstring name = withoutMark(m_definitions.at(static_cast<std::uint32_t>(line))->word(0));
    bool separatorFound = false;
    int recent = 0;
    int dup = -1;
    for (std::uint32_t i = 0; i <= static_cast<std::uint32_t>(kRecentCount) && i < m_definitions.count(); ++i) {
        const std::wstring entry = withoutMark(m_definitions.at(i)->word(0));
        if (entry == separatorLine()) {
            separatorFound = true;
            break;
        }
        ++recent;
        if (entry == name)
            dup = static_cast<int>(i);
    }
    if (!separatorFound) {
        m_definitions.insertAt(0, new zel_UcTokenString(separatorLine(), L";"));
        insertLine(0, separatorLine());
        recent = 0;
        dup = -1;
        ++m_currentDefinition;
    }
    auto* copy = new zel_UcTokenString(*m_definitions.at(static_cast<std::uint32_t>(m_currentDefinition)));
    const zel_UcString marked((L">" + name).c_str());
    copy->delWord(0);
    copy->insWord(0, marked);
    m_definitions.insertAt(0, copy);
    insertLine(0, marked.asWChar());
    int selected = m_currentDefinition;
    if (dup < 0) {
        if (recent == kRecentCount) {
            delete m_definitions.removeAt(static_cast<std::uint32_t>(kRecentCount));
            removeLine(static_cast<std::size_t>(kRecentCount));
        }
        if (!(separatorFound && recent == kRecentCount))
            ++m_currentDefinition;
        selected = m_currentDefinition;
    } else {
        delete m_definitions.removeAt(static_cast<std::uint32_t>(dup + 1));
        removeLine(static_cast<std::size_t>(dup + 1));
        if (m_currentDefinition == dup)
            m_currentDefinition = 0;
        selected = m_currentDefinition;
    }
    if (m_definitionChoice != nullptr) {
        m_definitionChoice->setEntries(std::move(lines));
        m_definitionChoice->setSelection(selected);
    }
}

void zel_TreeDialog::reloadDefinitions(const zel_UcString& name)
{
    loadDefinitions();
    zel_UcString wanted = name;
    if (std::wcslen(wanted.asWChar()) == 0 && m_treeView != nullptr)
        wanted = m_treeView->treeName();
    int found = -1;
    for (std::uint32_t i = 0; i < m_definitions.count() && found < 0; ++i)
        if (std::wcscmp(m_definitions.at(i)->word(0).asWChar(), wanted.asWChar()) == 0)
            found = static_cast<int>(i);
    if (found < 0 && m_rootObject != nullptr)
        found = defaultDefinitionFor(m_rootObject->type());
    m_currentDefinition = found < 0 ? 0 : found;
    const zel_UcTokenString* current = currentDefinitionText();
    if (m_treeView != nullptr && current != nullptr) {
        m_treeView->setTreeDefinition(*current);
        rebuildTree();
    }
    if (m_definitionChoice != nullptr) {
        std::vector<std::wstring> lines;
        for (std::uint32_t i = 0; i < m_definitions.count(); ++i)
            lines.emplace_back(zel_LangInterface::langStr(vc_String(m_definitions.at(i)->word(0).asWChar())).wstr());
        m_definitionChoice->setEntries(std::move(lines));
        m_definitionChoice->setSelection(m_currentDefinition);
    }
    if (m_listView != nullptr) {
        if (current != nullptr) {
            zel_UcString label = current->word(0);
            label.toUpper();
            chooseListLabel(label);
        }
        m_listView->fitColumnWidths(false);
        fillList(true, true);
    }
}

// ===== the list ==================================================================================

zel_PropertyObject* zel_TreeDialog::selectedObject()
{
    return m_treeView != nullptr ? m_treeView->selectedObject() : nullptr;
}

bool zel_TreeDialog::listIsEditing() const
{
    return m_listView != nullptr && !m_listView->isHidden() && m_listView->isEditing();
}

void zel_TreeDialog::collectTreeObjects(zel_PropertyObject* start)
{
    const zel_UcTokenString* current = currentDefinitionText();
    if (start == nullptr || current == nullptr)
        return;
    zel_UcTokenString spec(*current);
    spec.delWord(1);
    spec.insWord(1, zel_UcString(m_subTree ? L"SUB" : L"MAJOR"));
    start->collectObjectsBySpec(m_objects, zel_TokenString(spec), 0);
}

void zel_TreeDialog::fillList(bool refresh, bool relayout)
{
    const zel_UcTokenString* current = currentDefinitionText();
    if (m_rootObject == nullptr || m_listView == nullptr || current == nullptr)
        return;
    m_objects.clear();
    const bool wasEditing = m_listView->isEditing();
    const bool wasHidden = m_listView->isHidden();
    if (!m_onlySub || m_treeView == nullptr) {
        m_rootObject->collectObjectsBySpec(m_objects, zel_TokenString(*current), 0);
        if (m_treeView != nullptr)
            m_treeView->hideModificationTypes(m_objects);
    } else if (zel_PropertyObject* selected = m_treeView->selectedObject()) {
        const zel_TokenString listA(zel_String(current->word(4).asWChar()), ",");
        const zel_TokenString listB(zel_String(current->word(5).asWChar()), ",");
        const zel_UcString kinds = current->word(2);
        struct Kind {
            const wchar_t* word;
            int bit;
        };
        if (isMajor(*current)) {
            static const Kind order[] = {{L"COMPOSITE", 4}, {L"CONNECTED", 32}, {L"STRUCTURE", 8},
                                         {L"DOCUMENT", 2},  {L"PROJECT", 1},    {L"GRAPHIC", 16}};
            for (const Kind& kind : order)
                if (containsKind(kinds, kind.word))
                    selected->collectMajorObjectsBySpec(m_objects, kind.bit, listA, listB);
        } else {
            static const Kind order[] = {{L"GRAPHIC", 16}, {L"PROJECT", 1},    {L"STRUCTURE", 8},
                                         {L"DOCUMENT", 2}, {L"CONNECTED", 32}, {L"COMPOSITE", 4}};
            for (const Kind& kind : order)
                if (containsKind(kinds, kind.word))
                    selected->collectSubObjectsBySpec(m_objects, kind.bit, listA, listB);
        }
        m_treeView->hideModificationTypes(m_objects);
        if (m_objects.count() == 0)
            m_objects.append(selected);
    }
    ow_UserManager::instance()->filterByAcl(m_objects);
    m_listView->setObjects(&m_objects, 0, relayout);
    if (std::wcslen(m_listLabel.asWChar()) > 0 && m_listView->rowCount() > 0) {
        chooseListLabel(m_listLabel);
        m_listView->fitColumnWidths(true);
    }
    m_listView->refresh(false, false);
    if (m_listView->isHidden() == wasHidden && refresh)
        m_listView->invalidate();
    // A cell the user was editing is open again at the current cell: the
    // refill committed and closed it.
    if (wasEditing) {
        m_listView->beginCellEdit();
    } else {
        m_listView->resetSort(true);
        if (zel_PropertyObject* selected = selectedObject())
            m_listView->setCurrentObject(selected);
    }
}

// ===== coupling ==================================================================================

void zel_TreeDialog::onTreeSelection()
{
    if (m_treeView == nullptr || m_listView == nullptr)
        return;
    zel_PropertyObject* selected = m_treeView->selectedObject();
    // Several rows the user chose in the list stay chosen: the list follows
    // the tree only while it has no such choice.
    const zel_TableModel* model = m_listView->tableModel();
    if (model == nullptr || model->selectedRows() == nullptr) {
        listSelectionGuard = false;
        if (!m_onlySub) {
            m_listView->setCurrentObject(selected);
        } else {
            fillList(true, true);
            m_listView->setCurrentRow(0);
        }
        listSelectionGuard = true;
    }
    if (m_inspector != nullptr && !m_inspector->isHidden() && selected != nullptr)
        static_cast<zel_InspectorInfo*>(m_inspector.get())->refresh(selected, true, true, false);
    updateDrawingButtons(selected);
}

// The drawing buttons follow the selection: preview for an object with
// graphics; zoom and pan without a current drawing, or when one of its
// graphics lies in the current drawing.
void zel_TreeDialog::updateDrawingButtons(zel_PropertyObject* selected)
{
    auto setEnabled = [](VWindow* control, bool on) {
        if (control == nullptr)
            return;
        if (on) {
            control->show();
            control->enable();
        } else {
            control->disable();
        }
    };
    vc_Collection<zel_XObjectGraphic> graphics;
    if (auto* withGraphic = dynamic_cast<zel_ObjectWithGraphic*>(selected))
        withGraphic->getObjectGraphics(graphics);
    const bool hasGraphics = graphics.count() > 0;
    if (!isEmbedded())
        setEnabled(m_viewInDrawingButton, hasGraphics);
    bool inDrawing = hasGraphics;
    if (zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing(); hasGraphics && drawing != nullptr) {
        inDrawing = false;
        for (std::uint32_t i = 0; i < graphics.count() && !inDrawing; ++i)
            inDrawing = graphics.at(i)->getDrawing() == drawing;
    }
    setEnabled(m_zoomObjectButton, inDrawing);
    setEnabled(m_panObjectButton, inDrawing);
    if (isEmbedded())
        stackSideButtons();
}

void zel_TreeDialog::onListSelection()
{
    if (!listSelectionGuard) {
        listSelectionGuard = true;
        return;
    }
    if (m_treeView == nullptr || m_listView == nullptr)
        return;
    if (zel_PropertyObject* current = m_listView->currentObject())
        m_treeView->selectObject(current);
    if (m_inspector != nullptr && !m_inspector->isHidden())
        if (zel_PropertyObject* selected = selectedObject())
            static_cast<zel_InspectorInfo*>(m_inspector.get())->refresh(selected, true, true, false);
}

bool zel_TreeDialog::onTreeActivate()
{
    zel_PropertyObject* selected = selectedObject();
    if (selected == nullptr || ui::Core::instance().asyncKeyState(0x12) >= 0)
        return false;
    zel_InfoManager* main = giu_GuiContext::instance().mainView();
    if (main == nullptr)
        return false;
    // The object is edited as itself, not as the parent whose link a
    // plant object's popup would offer to copy.
    ow_UtilityContext::instance().setLinkMode(0);
    main->editObject(selected, 0, 0);
    return true;
}

// The marks of a data copy are repeated in the other view; a guard per kind
// of mark keeps the repetition from coming back, and the GUI context keeps
// the object it had marked.
bool zel_TreeDialog::relayMark(bool& guard, const void* fromView, void (*markTree)(zel_TreeView&),
                               void (*markList)(zel_TableView&))
{
    if (guard)
        return true;
    guard = true;
    zel_PropertyObject* marked = giu_GuiContext::instance().transferSource();
    if (m_treeView != nullptr && fromView != m_treeView)
        markTree(*m_treeView);
    if (m_listView != nullptr && fromView != m_listView)
        markList(*m_listView);
    giu_GuiContext::instance().setTransferSource(marked);
    guard = false;
    return true;
}

bool zel_TreeDialog::onDataSourceMarked(const void* fromView)
{
    return relayMark(
        sourceMarkGuard, fromView, [](zel_TreeView& view) { view.beginDataFrom(); },
        [](zel_TableView& list) { list.beginDataFrom(); });
}

bool zel_TreeDialog::onDataTargetMarked(const void* fromView)
{
    return relayMark(
        targetMarkGuard, fromView, [](zel_TreeView& view) { view.beginDataTo(); },
        [](zel_TableView& list) { list.beginDataTo(); });
}

bool zel_TreeDialog::onDataMarksCleared(const void* fromView)
{
    return relayMark(
        clearMarksGuard, fromView, [](zel_TreeView& view) { view.clearDataMarks(); },
        [](zel_TableView& list) { list.cancelTransfer(); });
}

// ===== update notices ============================================================================

bool zel_TreeDialog::updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                                    const vc_Collection<vc_ChangeAction>& changes,
                                    const vc_Collection<vc_Action>& actions,
                                    const vc_Collection<vc_DeleteAction>& deletes)
{
    if (context == nullptr)
        return false;
    return static_cast<zel_TreeDialog*>(context)->onUpdate(links, changes, actions, deletes);
}

bool zel_TreeDialog::onUpdate(const vc_Collection<vc_LinkAction>&, const vc_Collection<vc_ChangeAction>& changes,
                              const vc_Collection<vc_Action>&, const vc_Collection<vc_DeleteAction>& deletes)
{
    std::vector<zel_PropertyObject*> changed;
    switch (zel_ListedObjectNotices::read(m_rootObject, m_objects, changes, deletes, changed)) {
    case zel_ListedObjectNotices::RootDeleted:
        if (!isEmbedded()) {
            m_rootObject = nullptr;
            if (m_treeView != nullptr)
                m_treeView->detachFromUpdates();
            okPressed();
        }
        return true;
    case zel_ListedObjectNotices::ListedDeleted:
        fillList(true, false);
        return true;
    case zel_ListedObjectNotices::Changes:
        break;
    }
    if (m_listView != nullptr)
        for (zel_PropertyObject* object : changed)
            m_listView->updateObject(object, -1);
    return true;
}
