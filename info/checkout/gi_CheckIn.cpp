// The check-in dialog: its controls, the buttons of the run and the
// conflict table's menu (see the header). The steps are in
// gi_CheckIn_run.cpp, the transfer in gi_CheckIn_transfer.cpp.

#include "gi_CheckIn.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "kit.h"
#include "kit_Menu.h"
#include "kit_Notifier.h"
#include "ow_CheckEntries.h"
#include "ow_CheckPrjManager.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Environment.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TableLine.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WorldObject.h"

#include <algorithm>

V_CLASS_DEFINE(gi_CheckIn, gi_CheckOut)

namespace gi_CheckIn_cpp {

// The columns of the conflict table, and their titles' keys.
const char kConflictColumns[] =
    "CHECK_CONFLICT:P_name:Attribut:CHECK_CLIENT:CHECK_SERVER:CHECK_USER_SER:CHECK_TIME_SER";
// "CHECK_CLIENT" names the lock holder elsewhere: its column has a title of its own.
const char kConflictTitles[] =
    "CHECK_CONFLICT:P_name:Attribut:CHECKIN_TITLE_CLIENT:CHECK_SERVER:CHECK_USER_SER:CHECK_TIME_SER";

// The answer of the suite's yes/no question that means yes.
constexpr int kYesAnswer = 1002;

int askThroughErrorManager(const vc_String& text)
{
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    if (!errors)
        return 0;
    return errors->confirm(zel_UcString(text.wstr().c_str()), 4) ? kYesAnswer : 0;
}

// The line's text of a column; empty when the line has none.
std::wstring cellOf(zel_PropertyObject* line, const wchar_t* column)
{
    return line ? line->getPropertyValue(column).wstr() : std::wstring();
}

void setCell(zel_PropertyObject* line, const wchar_t* column, const std::wstring& text)
{
    if (!line)
        return;
    if (zel_Property* value = line->getProperty(zel_UcString(column)))
        value->setValue(text.c_str());
    else
        line->setPropertyText(vc_String(column), vc_String(text), false);
}

// The mark in place of the first four characters of a cell.
std::wstring marked(const std::wstring& text, bool wins)
{
    return std::wstring(wins ? L"[X] " : L"[ ] ") + (text.size() > 4 ? text.substr(4) : std::wstring());
}

}  // namespace gi_CheckIn_cpp

gi_CheckIn::YesNo gi_CheckIn::s_yesNo = &gi_CheckIn_cpp::askThroughErrorManager;

void gi_CheckIn::setYesNoDialog(YesNo ask)
{
    s_yesNo = ask ? ask : &gi_CheckIn_cpp::askThroughErrorManager;
}

gi_CheckIn::gi_CheckIn() : gi_CheckOut()
{
    initCheckIn();
}

gi_CheckIn::gi_CheckIn(VWindow* parent) : gi_CheckOut(parent)
{
    initCheckIn();
}

void gi_CheckIn::initCheckIn()
{
    minimumWidth = -1;
    minimumHeight = -1;
    documentChoiceEnabled = false;
    timer = std::make_unique<VTimer>([this] { onTick(); });
    givenDocument = nullptr;
    serverIsAsBuilt = false;
}

gi_CheckIn::~gi_CheckIn()
{
    if (timer)
        timer->stop();
    if (m_captured)
        captureInput(false);
    sessionList.clearAndDestroy();
    clearConflictLines();
}

void gi_CheckIn::clearConflictLines()
{
    if (conflictTable)
        conflictTable->setObjects(nullptr, 0, false);
    m_shownLines.clear();
    m_lineSource.clear();
    conflictLines.clearAndDestroy();
}

bool gi_CheckIn::prepare(zel_PropertyObject* object, bool keep, zel_PropertyObject* document)
{
    if (!object)
        return false;
    objects.append(object);
    loadDialog(vc_String(L"igendlgf.vrf"), vc_String(keep ? L"CheckInOut" : L"CheckIn"));
    if (!loadedDialog())
        return false;
    keepCheckedOut = keep;
    givenDocument = document;
    setUpControls();
    return true;
}

void gi_CheckIn::open(zel_PropertyObject* object, bool keep, zel_PropertyObject* document)
{
    if (object == nullptr || refusedAsNothingCheckedOut(object))
        return;
    if (prepare(object, keep, document))
        showModal();
}

bool gi_CheckIn::refusedAsNothingCheckedOut(zel_PropertyObject* object)
{
    zel_PropertyObject* owner = object->kindCode() == 4 ? object : object->project();
    auto* project = owner != nullptr && owner->is_instance_of(PClassObject<zel_Project>::Pointer())
                        ? static_cast<zel_Project*>(owner)
                        : nullptr;
    ow_CheckPrjManager* manager = project != nullptr ? project->getCheckPrjManager() : nullptr;
    if (manager != nullptr && manager->targetSessionCount() != 0)
        return false;
    tellNothingCheckedOut();
    return true;
}

void gi_CheckIn::tellNothingCheckedOut()
{
    zel_ReportScope errors(false);
    if (errors)
        errors->showMessage(zel_LangInterface::langStr(vc_String(L"INFO_NOTHINGCHECKEDOUT")).asWChar());
}

std::pair<int, int> gi_CheckIn::minimumSize() const
{
    return recordedMinimum(minimumWidth, minimumHeight);
}

int gi_CheckIn::sizeChanged(int width, int height)
{
    const auto [w, h] = minimumSize();
    return gi_CheckOut::sizeChanged(std::max(width, w), std::max(height, h));
}

VWindow* gi_CheckIn::control(const wchar_t* name)
{
    return loadedDialog() ? findControl(vc_String(name)) : nullptr;
}

bool gi_CheckIn::boxChecked(const wchar_t* name)
{
    auto* box = kit_cast<VCheckBox>(control(name));
    return box && box->isChecked();
}

void gi_CheckIn::enableNamed(const wchar_t* name, bool enabled)
{
    if (VWindow* window = control(name))
        enabled ? window->enable() : window->disable();
}

void gi_CheckIn::hideExtendedCheck()
{
    if (quintarOn())
        return;
    if (VWindow* box = control(L"extcheck")) {
        box->disable();
        box->hide();
    }
}

// Sheet selection shows every control of all sheets: the clean button only
// once it is offered.
void gi_CheckIn::showCleanButton()
{
    if (VWindow* clean = control(L"cleanbutton"))
        clean->showNoRepaint(m_cleanOffered);
}

void gi_CheckIn::showFirstSheet()
{
    gi_CheckOut::showFirstSheet();
    enableNamed(L"QUINTAR_SFB", false);
    hideExtendedCheck();
    showCleanButton();
}

void gi_CheckIn::selectSheet1()
{
    selectSheet(1);
    showCleanButton();
}

void gi_CheckIn::selectSheet2()
{
    selectSheet(2);
    showCleanButton();
}

void gi_CheckIn::setUpControls()
{
    gi_CheckOut::setUpControls();
    if (auto* documents = kit_cast<VCheckBox>(control(L"checkdoku"))) {
        documents->setChecked(true);
        documents->disable();
    }
    if (auto* start = kit_cast<VPushButton>(control(L"startconflikt")))
        start->uponClick([this] { onStart(); });
    if (auto* abort = kit_cast<VPushButton>(control(L"abortimport"))) {
        abort->uponClick([this] { onAbort(); });
        abort->disable();
    }
    if (auto* apply = kit_cast<VPushButton>(control(L"startcheckin"))) {
        apply->uponClick([this] { onApplyChoice(); });
        apply->disable();
    }
    conflictTable = kit_cast<zel_TableView>(control(L"konflikte"));
    if (conflictTable)
        setUpConflictTable();
    if (auto* logic = kit_cast<VPushButton>(control(L"logicanalyse")))
        logic->uponClick([this] { onLogicAnalysis(); });
    enableNamed(L"checkrev", false);
    enableNamed(L"revisionstext", false);
    enableNamed(L"QUINTAR_SFB", false);
    hideExtendedCheck();
    if (VWindow* clean = control(L"cleanbutton"))
        clean->hide();

    if (VWindow* dialog = loadedDialog()) {
        const auto [w, h] = dialog->clientSize();
        minimumWidth = w;
        minimumHeight = h;
    }
    setResizable(true);
    setPlacementName(vc_String(L"CHECKINDLG"));
    struct Rule {
        const wchar_t* name;
        int left, top, width, height;
    };
    static const Rule rules[] = {
        {L"startconflikt", 100, 100, 0, 0}, {L"abortimport", 100, 100, 0, 0}, {L"startcheckin", 100, 100, 0, 0},
        {L"cleanbutton", 100, 100, 0, 0},   {L"konflikte", 0, 0, 100, 100},   {L"logicanalyse", 100, 100, 0, 0},
        {L"dblist", 0, 0, 100, 0},          {L"G01", 0, 0, 100, 0},           {L"treeshade", 0, 0, 100, 100},
        {L"topinfoshade", 0, 0, 100, 0},    {L"sheetshade", 0, 0, 100, 100},  {L"editor", 100, 0, 0, 0},
        {L"protocol", 0, 0, 100, 100},
    };
    for (const Rule& rule : rules)
        addResizeRuleByName(vc_String(rule.name), rule.left, rule.top, rule.width, rule.height);
}

void gi_CheckIn::setUpConflictTable()
{
    conflictTable->setColumnProperties(zel_TokenString(gi_CheckIn_cpp::kConflictColumns, ":"));
    conflictTable->setUp();
    conflictTable->setConfigEnabled(true);
    // The lines are decided by the choice menu only: the cells show the
    // two sides' values and the marks the menu sets.
    conflictTable->setEditable(false);
    // The choice menu decides every selected line at once.
    conflictTable->setMultiSelect(1);
    std::wstring titles;
    {
        zel_TokenString words(gi_CheckIn_cpp::kConflictTitles, ":");
        for (int i = 0; i < words.wordNumber(); ++i) {
            if (i)
                titles += L":";
            titles += zel_LangInterface::langStr(vc_String(words.word(i).asChar())).wstr();
        }
    }
    conflictTable->setColumnTitles(zel_UcTokenString(titles.c_str(), L":"));
    conflictTable->fitColumnWidths(true);
    if (zel_TableModel* model = conflictTable->tableModel()) {
        model->setMode(0);
        model->setCrossMarkHighlight(1);
    }
    conflictTable->setHandlers(nullptr, nullptr, [this](int, int) { showConflictMenu(); });
}

// The kit has no mouse capture of its own: while the steps run, the
// dialog's other buttons are disabled, so that only "abortimport" takes
// input.
void gi_CheckIn::captureInput(bool on)
{
    m_captured = on;
    enableNamed(L"startconflikt", !on && !m_finished && !waitingForChoice);
    enableNamed(L"logicanalyse", !on);
    for (int sheet = 0; sheet < 3; ++sheet)
        if (VControl* button = sheetButton(sheet))
            on ? button->disable() : button->enable();
}

void gi_CheckIn::addToProtocol(const vc_String& text)
{
    VWindow* protocol = control(L"protocol");
    if (!protocol)
        return;
    protocolText = vc_String(protocol->text());
    protocolText += text;
    protocol->setText(protocolText.wstr());
    protocol->invalidate();
}

void gi_CheckIn::clearRun()
{
    foundSet.clear();
    documentSet.clear();
    revisionSet.clear();
    newWorkSet.clear();
    newServerSet.clear();
    serverCopiedSet.clear();
    asBuiltList.clear();
    abortRequested = false;
    waitingForChoice = false;
    m_serverManager = nullptr;
    m_serverProject = nullptr;
}

void gi_CheckIn::onStart()
{
    project = nullptr;
    checkManager = nullptr;
    for (uint32_t i = 0; i < objects.count() && !project; ++i)
        if (zel_PropertyObject* object = objects.at(i)) {
            zel_PropertyObject* owner = object->kindCode() == 4 ? object : object->project();
            if (owner && owner->is_instance_of(PClassObject<zel_Project>::Pointer()))
                project = static_cast<zel_Project*>(owner);
        }
    if (project)
        checkManager = project->checkPrjManager();
    if (!project || !checkManager)
        return;
    clearRun();
    // A check-in that no session holds anything of is refused before it
    // starts: no protocol of a run that does not happen.
    if (searchCheckedOut() == 0) {
        tellNothingCheckedOut();
        return;
    }
    selectSheet2();
    enableNamed(L"cancelbutton", false);
    m_finished = false;
    captureInput(true);
    stepCounter = 1;
    vc_String start = zel_LangInterface::langStr(vc_String(L"START_CHECK_IN"));
    appendLineEnd(start);
    addToProtocol(start);
    timer->startOnce(0);
}

void gi_CheckIn::onAbort()
{
    abortWith(L"ABORT_CHECK_IN");
    // Nothing of an aborted run is kept: the changes since the last commit
    // are undone (a commit here would keep half a check-in).
    undoRun();
    disconnectServer();
    if (waitingForChoice) {
        waitingForChoice = false;
        enableNamed(L"startcheckin", false);
        enableNamed(L"abortimport", false);
        selectSheet2();
        timer->startOnce(0);
    }
}

void gi_CheckIn::endRun(bool success)
{
    enableNamed(L"abortimport", false);
    m_finished = success;
    captureInput(false);
    enableNamed(L"startconflikt", !success);
    enableNamed(L"cancelbutton", true);
}

void gi_CheckIn::onApplyChoice()
{
    if (!waitingForChoice)
        return;
    skippedWorkValues.clear();
    skippedServerValues.clear();
    workLinkChoices.clear();
    serverLinkChoices.clear();
    for (uint32_t i = 0; i < conflictLines.count(); ++i) {
        zel_TableLine* line = conflictLines.at(i);
        const auto source = m_lineSource.find(line);
        if (source == m_lineSource.end())
            continue;
        const bool serverWins = gi_CheckIn_cpp::cellOf(line, L"CHECK_SERVER").find(L"[X]") != std::wstring::npos;
        m_conflicts[std::size_t(source->second.first)]->choose(source->second.second, !serverWins);
    }
    for (const auto& table : m_conflicts) {
        std::set<int> ownValues, sourceValues, ownLinks, sourceLinks;
        table->choiceSets(ownValues, sourceValues, ownLinks, sourceLinks);
        skippedWorkValues.insert(ownValues.begin(), ownValues.end());
        skippedServerValues.insert(sourceValues.begin(), sourceValues.end());
        workLinkChoices.insert(ownLinks.begin(), ownLinks.end());
        serverLinkChoices.insert(sourceLinks.begin(), sourceLinks.end());
    }
    waitingForChoice = false;
    enableNamed(L"startcheckin", false);
    enableNamed(L"abortimport", false);
    selectSheet2();
    captureInput(true);
    timer->startOnce(0);
}

void gi_CheckIn::onLogicAnalysis()
{
    if (objects.count() == 0)
        return;
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->runCommand("zel_CheckPropertyCmd", objects.at(0), nullptr);
}

bool gi_CheckIn::confirmClean()
{
    return s_yesNo(zel_LangInterface::langStr(vc_String(L"YESNO_NOWCLEANDB"))) == gi_CheckIn_cpp::kYesAnswer;
}

void gi_CheckIn::onClose()
{
    if (zel_UpdateManagerInfo* notices = zel_UpdateManagerInfo::instance())
        notices->flushPending();
    if (confirmClean()) {
        cleanWorkCopy();
        return;
    }
    disconnectServer();
    close();
}

// ----- the conflict table's menu ----------------------------------------------------------------------

std::unique_ptr<VPopupMenu> gi_CheckIn::buildConflictMenu()
{
    auto menu = std::make_unique<VPopupMenu>();
    auto label = [](const wchar_t* key) { return zel_LangInterface::langStr(vc_String(key)).wstr(); };
    menu->addItem(label(L"MENU_OBJECTINFO_CLIENT"), [this](VMenuItem&) { showClientObject(); });
    menu->addItem(label(L"MENU_OBJECTINFO_SERVER"), [this](VMenuItem&) { showServerObject(); });
    menu->addSeparator();
    menu->addItem(label(L"CHECK_CHG_CLIENT"), [this](VMenuItem&) { chooseClient(); });
    menu->addItem(label(L"CHECK_CHG_SERVER"), [this](VMenuItem&) { chooseServer(); });
    return menu;
}

void gi_CheckIn::showConflictMenu()
{
    std::unique_ptr<VPopupMenu> menu = buildConflictMenu();
    popupMenu(0, 0, menu.get(), true);
    // The information object keeps the menu it showed: not past its end.
    popupMenu(0, 0, nullptr, false);
}

zel_PropertyObject* gi_CheckIn::currentLineObject(bool server)
{
    zel_PropertyObject* line = conflictTable ? conflictTable->currentObject() : nullptr;
    const auto source = m_lineSource.find(static_cast<zel_TableLine*>(line));
    if (!line || source == m_lineSource.end())
        return nullptr;
    const zel_CheckInConflicts::Line& conflict =
        m_conflicts[std::size_t(source->second.first)]->line(source->second.second);
    gi_SessLst* entry = sessionList.at(uint32_t(source->second.first));
    zel_PropertyObject* serverSide = ow_check::objectOfRef(conflict.object);
    if (server)
        return serverSide;
    // The work copy's object carries the server object's identity words.
    for (uint32_t i = 0; entry && i < entry->objects.count(); ++i)
        if (zel_PropertyObject* object = entry->objects.at(i))
            if (object->loidWords() == conflict.object)
                return object;
    return nullptr;
}

namespace gi_CheckIn_cpp {

void editReadOnly(zel_PropertyObject* object)
{
    if (!object || !object->is_instance_of(PClassObject<zel_WorldObject>::Pointer()))
        return;
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (!view)
        return;
    ow_KernelState& state = ow_KernelState::instance();
    const bool was = state.isReadOnly();
    state.setReadOnly(true);
    view->editObject(object, 0, 0);
    state.setReadOnly(was);
}

}  // namespace gi_CheckIn_cpp

void gi_CheckIn::showClientObject()
{
    gi_CheckIn_cpp::editReadOnly(currentLineObject(false));
}

void gi_CheckIn::showServerObject()
{
    gi_CheckIn_cpp::editReadOnly(currentLineObject(true));
}

void gi_CheckIn::chosenLines(vc_Collection<zel_PropertyObject>& lines)
{
    if (!conflictTable)
        return;
    conflictTable->selectedObjects(lines);
    if (lines.count() == 0)
        if (zel_PropertyObject* current = conflictTable->currentObject())
            lines.append(current);
}

void gi_CheckIn::markSide(bool server)
{
    vc_Collection<zel_PropertyObject> lines;
    chosenLines(lines);
    for (uint32_t i = 0; i < lines.count(); ++i) {
        zel_PropertyObject* line = lines.at(i);
        gi_CheckIn_cpp::setCell(line, L"CHECK_CLIENT",
                                gi_CheckIn_cpp::marked(gi_CheckIn_cpp::cellOf(line, L"CHECK_CLIENT"), !server));
        gi_CheckIn_cpp::setCell(line, L"CHECK_SERVER",
                                gi_CheckIn_cpp::marked(gi_CheckIn_cpp::cellOf(line, L"CHECK_SERVER"), server));
    }
    if (conflictTable)
        conflictTable->refresh(true, false);
}

void gi_CheckIn::chooseClient()
{
    markSide(false);
}

void gi_CheckIn::chooseServer()
{
    markSide(true);
}
