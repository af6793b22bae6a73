// The tree view's events: the mouse buttons and moves of a drag (with its
// cursor and the info line beside the cursor), the drop that copies, links
// or moves the dragged object, insert mode and the data-transfer modes that
// the same clicks carry out, the character keys, focus and size.

#include "zel_TreeView.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "cmd_DataFromTo.h"
#include "gi_CheckOutMerge.h"
#include "giu_GuiContext.h"
#include "giu_SpecialLink.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "owu_DefaultObjectUtil.h"
#include "ui_Core.h"
#include "ui_TreeDrag.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "zel_ClipBoard.h"
#include "zel_ClipBoardManager.h"
#include "zel_DbNetworkInfo.h"
#include "zel_ErrorManager.h"
#include "zel_InfoLine.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_ObjectManager.h"
#include "zel_TreeControl.h"
#include "zel_TreeDialog.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"

#include <cmath>
#include <string>

namespace zel_TreeView_events_cpp {

constexpr int kLeftButton = 0x01;  // the virtual key of the left mouse button
constexpr int kKeyInsert = 0x2D;
constexpr int kKeyDelete = 0x2E;
constexpr int kKeyF3 = 0x72;
constexpr int kKeyF5 = 0x74;
constexpr int kCtrl = ui::kKeyFlagControl;
constexpr int kShift = ui::kKeyFlagShift;

bool readOnly()
{
    return ow_KernelState::instance().isReadOnly();
}
bool updateRun()
{
    return ow_KernelState::instance().isFlushRunning();
}
bool held(int key)
{
    return ui::Core::instance().keyDown(key);
}

bool quintarOn()
{
    return settings::Quintar.on();
}

double distance(int x1, int y1, int x2, int y2)
{
    return std::hypot(double(x1 - x2), double(y1 - y2));
}

vc_String text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

void printMessage(const wchar_t* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(text(key).asWChar());
}

// The question before data go to an object of another type. The error
// manager answers every question with no, so the main view asks when there
// is one: otherwise such a transfer could never be made.
bool confirmOtherType()
{
    const vc_String question = text(L"YESNO_SETINSTANCE_DIFFERENTTYPES");
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
        return view->askYesNoDefaultNo(L"", question.asWChar());
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    return errors != nullptr && errors->askYesNo(zel_UcString(question.asWChar()));
}

bool isWorldObject(zel_PropertyObject* object)
{
    return dynamic_cast<zel_WorldObject*>(object) != nullptr;
}

// The interactive-selection mark around a rights test, with Quintar on.
class InteractiveMark {
public:
    InteractiveMark() : m_on(quintarOn())
    {
        if (m_on)
            ow_KernelState::instance().setInteractiveSelection(true);
    }
    ~InteractiveMark() { clear(); }
    InteractiveMark(const InteractiveMark&) = delete;
    InteractiveMark& operator=(const InteractiveMark&) = delete;
    void clear()
    {
        if (m_on)
            ow_KernelState::instance().setInteractiveSelection(false);
        m_on = false;
    }

private:
    bool m_on;
};

// The wait cursor with the mouse captured, for one scope or until ended.
class Busy {
public:
    Busy() { begin(); }
    ~Busy() { end(); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    void begin()
    {
        if (!m_on)
            giu_GuiContext::instance().beginBusy();
        m_on = true;
    }
    void end()
    {
        if (m_on)
            giu_GuiContext::instance().endBusy();
        m_on = false;
    }

private:
    bool m_on = false;
};

// Whether the current user may put objects under the target at all.
bool userMayLinkUnder(zel_PropertyObject* target)
{
    const ow_UserManager* users = ow_UserManager::instance();
    return users == nullptr || users->mayLink(target->type()) != 0;
}

bool isExactlyNetworkEntry(zel_PropertyObject* object)
{
    return object != nullptr && typeid(*object) == typeid(ow_DbNetwork);
}

void reportCaught(const PError* error, int line)
{
    if (error != nullptr)
        reportCaughtDatabaseError(*error, "ITREVIEW", line);
    else
        reportCaughtException("ITREVIEW", line);
}

}  // namespace zel_TreeView_events_cpp

namespace zte = zel_TreeView_events_cpp;

// ===== the kit's events =====

int zel_TreeView::leftButtonDoubleClick(int x, int y)
{
    return onDoubleClick(x, y) ? 1 : 0;
}
int zel_TreeView::leftButtonDown(int x, int y)
{
    return beginDrag(x, y) ? 1 : 0;
}
int zel_TreeView::leftButtonUp(int x, int y)
{
    return drop(x, y) ? 1 : 0;
}
int zel_TreeView::mouseMove(int x, int y)
{
    return dragFeedback(x, y, zte::held(zte::kLeftButton)) ? 1 : 0;
}
int zel_TreeView::mouseLeave()
{
    return onMouseLeave() ? 1 : 0;
}
int zel_TreeView::keyPress(int key)
{
    return onCharacter(key) ? 1 : 0;
}
int zel_TreeView::focusLost()
{
    return 1;
}
int zel_TreeView::sizeChanged(int width, int height)
{
    return resized(width, height) ? 1 : 0;
}

void zel_TreeView::InfoLineDeleter::operator()(zel_InfoLine* line) const
{
    delete line;
}

bool zel_TreeView::onMouseLeave()
{
    m_infoLineHolder.reset();
    m_infoLine = nullptr;
    return true;
}

bool zel_TreeView::resized(int width, int height)
{
    if (m_treeControl != nullptr) {
        VView::sizeChanged(width, height);
        m_treeControl->move(VFrame{0, 0, width, height});
    }
    return false;
}

void zel_TreeView::objectNotification(zel_PropertyObject* object, int kind)
{
    if (kind == 1) {
        if (m_treeControl != nullptr && object != nullptr)
            m_treeControl->markObjectStale(object);
    } else if (kind == 2 || kind == 3) {
        resyncKeepSelection();
    }
}

void zel_TreeView::setDragCursor(const vc_String& name)
{
    if (!name.isEmpty() && !(name == m_cursorName)) {
        m_cursorName = name;
        delete m_mouseCursor;
        auto* cursor = new VMouseCursor(name.wstr());
        m_mouseCursor = cursor;
        if (m_treeControl != nullptr)
            cursor->setOn(*m_treeControl);
        cursor->setOn(*this);
    } else if (name.isEmpty() && !m_cursorName.isEmpty()) {
        m_cursorName = vc_String();
        delete m_mouseCursor;
        m_mouseCursor = nullptr;
        if (m_treeControl != nullptr)
            VMouseCursor::setArrow(*m_treeControl);
        VMouseCursor::setArrow(*this);
    }
}

// ===== left button down: a drag begins =====

bool zel_TreeView::beginDrag(int x, int y)
{
    if (zte::updateRun())
        return true;
    zel_PropertyObject* object = nullptr;
    std::uint32_t flags = 0;
    if (m_treeControl != nullptr)
        object = m_treeControl->objectAt(x, y, flags);
    // What another client changed meanwhile: the object and its owners read
    // again, a move or deletion told, the other windows told of the links.
    if (vc_Environment::multiUser() == vc_MultiUserUpdate && object != nullptr)
        refreshFromDatabase(object);
    m_pressX = x;
    m_pressY = y;
    const DragState state = dragStateOfViews;
    if (m_majorTree || state == Insert || state == DataFrom || state == DataTo)
        return true;
    // The project tree window's wire or cable waiting for its target.
    if (state != DestinationDatabase)
        completeConnection(object);
    // A wire or cable waiting in the holder for its target takes this one.
    if (m_connectionTarget)
        m_connectionTarget(this, object);
    if (object == nullptr || zte::readOnly())
        return true;
    if (zte::held(ui::kKeyControl)) {
        if (zte::isWorldObject(object)) {
            draggedObject = object;
            dragStateOfViews = CopyDrag;
            m_askCount = zte::held(ui::kKeyShift);
        }
    } else if (zte::held(ui::kKeyMenu) && m_drawingMode && ow_UtilityContext::instance().cadApplication() != nullptr) {
        // Picked in a tree that works with the drawing: the CAD host shows it.
        ow_UtilityContext::instance().cadApplication()->highlightObject(object);
    } else if (zte::isWorldObject(object)) {
        draggedObject = object;
        dragStateOfViews = MoveDrag;
    }
    return true;
}

// ===== mouse move: the feedback of a drag =====

bool zel_TreeView::dragFeedback(int x, int y, bool buttonHeld)
{
    if (zte::updateRun() || zte::readOnly() || m_treeControl == nullptr)
        return true;
    std::uint32_t flags = 0;
    const zel_TreeHandle handle = m_treeControl->hitTest(x, y, flags);
    DragState state = dragStateOfViews;
    if (state == DataFrom || state == DataTo) {
        if (m_treeControl->findObjectOfHandle(handle) != nullptr) {
            m_treeControl->selectHandle(handle);
            const bool hasTransfer = giu_GuiContext::instance().transferSource() != nullptr;
            if (state == DataTo)
                setDragCursor(vc_String(hasTransfer ? L"DATATOOK" : L"DATATONOT"));
            else
                setDragCursor(vc_String(hasTransfer ? L"DATAFROMOK" : L"DATAFROMNOT"));
        }
        return false;
    }
    if (!buttonHeld && state != Insert)
        dragStateOfViews = state = Idle;
    if (buttonHeld && state != Insert && zte::distance(x, y, m_pressX, m_pressY) < 3.0)
        return true;
    if (draggedObject != nullptr && (state == Insert || state == CopyDrag || state == MoveDrag)) {
        m_treeControl->selectHandle(handle);
        if (m_infoLine == nullptr) {
            m_infoLineHolder.reset(new zel_InfoLine(this));
            m_infoLine = m_infoLineHolder.get();
        }
        const std::pair<int, int> screen = ui::Core::instance().clientToScreen(this->handle(), x, y);
        m_infoLine->showText(vc_String(draggedObject->name().asWChar()), screen.first + 15, screen.second + 15,
                             zel_InfoLine::Normal);
        update();
        const bool ctrl = zte::held(ui::kKeyControl);
        if (state == MoveDrag && ctrl)
            dragStateOfViews = state = CopyDrag;
        else if (state == CopyDrag && !ctrl)
            dragStateOfViews = state = MoveDrag;
        zel_PropertyObject* target = m_treeControl->objectAt(x, y, flags);
        if (target != nullptr) {
            const bool component = target->kindCode() == 2 && draggedObject->kindCode() == 2;
            zte::InteractiveMark mark;
            bool accepted = false;
            if (zte::userMayLinkUnder(target)) {
                accepted = linkKindForDrop(target, draggedObject) != 0 ||
                           giu_SpecialLink().isSpecialLink(target, draggedObject);
            } else {
                zte::printMessage(L"SYSWARNING_NO_CREATE_RIGHT");
            }
            setDragCursor(vc_String(dragCursorFor(state, accepted, component)));
            return true;
        }
        setDragCursor(vc_String(state == Insert ? L"INSERTCURSOR" : state == MoveDrag ? L"MOVECURSOR" : L"COPYCURSOR"));
    } else if (state == Idle) {
        setDragCursor(vc_String());
        if (m_infoLine != nullptr)
            m_infoLine->hide();
    }
    return true;
}

const wchar_t* zel_TreeView::dragCursorFor(DragState state, bool accepted, bool component)
{
    if (accepted) {
        switch (state) {
        case CopyDrag:
            return component ? L"OKCOPYCURSORCOMPONENT" : L"OKCOPYCURSOR";
        case Insert:
            return component ? L"INSERTOKCOMPONENT" : L"INSERTOK";
        case MoveDrag:
            return component ? L"MOVEOKCOMPONENT" : L"MOVEOK";
        default:
            return L"OKCURSOR";
        }
    }
    switch (state) {
    case CopyDrag:
        return L"STOPCOPYCURSOR";
    case Insert:
        return L"INSERTSTOP";
    case MoveDrag:
        return L"MOVESTOP";
    default:
        return L"STOPCURSOR";
    }
}

// ===== left button up: the drop =====

bool zel_TreeView::drop(int x, int y)
{
    if (zte::updateRun())
        return true;
    if (m_afterDoubleClick) {
        m_afterDoubleClick = false;
        return true;
    }
    if (zte::readOnly())
        return true;
    std::uint32_t flags = 0;
    zel_PropertyObject* target = m_treeControl != nullptr ? m_treeControl->objectAt(x, y, flags) : nullptr;
    DragState state = dragStateOfViews;

    zel_PropertyObject* transfer = giu_GuiContext::instance().transferSource();
    if (target != nullptr && transfer != nullptr && (state == DataFrom || state == DataTo)) {
        if (!(target->type() == transfer->type()) && !zte::confirmOtherType())
            return false;
        if (state == DataTo) {
            cmd_DataFromTo().transfer(transfer, target);
        } else {
            cmd_DataFromTo().transfer(target, transfer);
            clearDataMarks();
            state = static_cast<DragState>(dragStateOfViews);
        }
    }

    if (state != Insert && zte::distance(x, y, m_pressX, m_pressY) < 10.0) {
        if (state != DataTo)
            dragStateOfViews = Idle;
        return true;
    }

    ow_Database& db = *getDatabaseMgr()->getDatabase();
    if (draggedObject != nullptr && target != nullptr && db.isValidObject(draggedObject, true) &&
        db.isValidObject(target, true) && target != draggedObject) {
        zte::InteractiveMark mark;
        // The rights come first, whichever rule then gives the link kind.
        if (!zte::userMayLinkUnder(target)) {
            zte::printMessage(L"SYSWARNING_NO_CREATE_RIGHT");
            return true;
        }
        unsigned linkKind = ow_LinkKind::STRUCTURE;
        // The link rules decide where the drop goes: the session's object
        // manager is looked up when none is registered yet, as the paste
        // does.
        owu_DefaultObjectUtil::ensureObjectManager();
        if (ow_GlobalContext::instance().objectManager() != nullptr) {
            linkKind = linkKindForDrop(target, draggedObject);
            if (linkKind == 0 && !giu_SpecialLink().isSpecialLink(target, draggedObject)) {
                // An insert the rules refuse is said: the click would
                // otherwise place nothing without a word.
                if (state == Insert)
                    zte::printMessage(L"INFO_INSERT_NOLINK");
                return true;
            }
        }
        zte::Busy busy;
        if (state == CopyDrag || state == Insert) {
            if (state == CopyDrag && zte::isExactlyNetworkEntry(target) && zte::isExactlyNetworkEntry(draggedObject)) {
                busy.end();
                if ((typeIs(target, "VCS-DBGP") || typeIs(target, "VCS-NODE")) && typeIs(draggedObject, "VCS-DB") &&
                    mayCopyDatabase(draggedObject)) {
                    copyDatabaseEntry(draggedObject, target);
                    return true;
                }
                return false;
            }
            int copies = 1;
            if (m_askCount) {
                busy.end();
                copies = askCopyCount();
                busy.begin();
            }
            if (copies > 0 && !pasteCopies(target, linkKind, copies))
                return false;
            // What was inserted is in sight: its owner opens (its rows come
            // with the change's notice).
            if (state == Insert && copies > 0 && m_treeControl != nullptr)
                if (const zel_TreeHandle owner = m_treeControl->handleOfObject(target); owner != 0) {
                    m_treeControl->setHasChildren(owner);
                    m_treeControl->expandOnUpdate(owner);
                }
        } else if (state == MoveDrag) {
            moveDropped(target);
        }
    }
    if (dragStateOfViews != Insert)
        dragStateOfViews = Idle;
    if (dragStateOfViews == Idle) {
        setDragCursor(vc_String());
        if (m_infoLine != nullptr)
            m_infoLine->hide();
    }
    return true;
}

int zel_TreeView::askCopyCount()
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    // Nobody to ask: one copy, as if the question had been answered so.
    if (view == nullptr)
        return 1;
    bool confirmed = false;
    const zel_UcString answer = view->askText(confirmed, L"", L"1", zte::text(L"ASK_OBJNUMBER").asWChar());
    if (!confirmed)
        return 0;
    const int number = parseCount(answer);
    return number > 0 ? number : 1;
}

int zel_TreeView::parseCount(const zel_UcString& answer)
{
    const std::wstring text = answer.asWChar();
    std::size_t at = 0;
    while (at < text.size() && text[at] == L' ')
        ++at;
    long value = 0;
    bool digits = false;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        digits = true;
        value = value * 10 + (text[at] - L'0');
        if (value > 100000)
            return 0;  // no sane number of copies
    }
    return digits ? static_cast<int>(value) : 0;
}

bool zel_TreeView::pasteCopies(zel_PropertyObject* target, unsigned linkKind, int copies)
{
    vc_Collection<zel_PropertyObject> toPaste;
    toPaste.append(draggedObject);
    vc_String options;
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (typeIs(draggedObject, "ZEL-CSET")) {
        // A construction set's structure goes along when the user says so;
        // its copies count anew.
        if (!confirmConstructionSetCopy(toPaste))
            return false;
        options = vc_String(L"resetCounter");
    } else if (commands != nullptr) {
        // The copy dialog: which owners and structure sub objects go along,
        // and what the copies reset; cancel gives up the copy.
        giu_GuiContext::instance().endBusy();
        vc_Collection<zel_PropertyObject> chosen;
        const int answer = commands->chooseCopyObjects(toPaste, chosen, options);
        giu_GuiContext::instance().beginBusy();
        if (answer == VirtualCmdSystem::COPY_CANCELLED)
            return false;
        for (std::uint32_t i = 0; i < chosen.count(); ++i)
            toPaste.append(chosen.at(i));
    }
    zel_ClipBoardManager* clipBoards = ow_GlobalContext::instance().clipBoardManager();
    const zel_UcString user(vc_Environment::userName().asWChar());
    vc_Collection<zel_PropertyObject> targets;
    targets.append(target);
    for (int i = 0; i < copies; ++i) {
        if (zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager())
            if (auto* world = dynamic_cast<zel_WorldObject*>(draggedObject))
                objects->countUse(world);
        vc_Collection<zel_PropertyObject> pasted;
        bool ok = false;
        bool told = false;
        // Copies as components the clipboard pastes itself; any other copy
        // (a structure sub object, or one the special link places) goes
        // through the paste command (the user's paste container, the
        // create right).
        if (linkKind != unsigned(ow_LinkKind::COMPOSITE)) {
            const int done = clipBoards != nullptr && commands != nullptr
                                 ? commands->pasteObjects(toPaste, targets, options, pasted)
                                 : 0;
            ok = done == 1;
            told = done < 0;
        } else if (clipBoards != nullptr) {
            ok = clipBoards->copyAndPaste(user, toPaste, target, pasted, options, true, nullptr);
        }
        if (!ok) {
            // The clipboard and the paste command say themselves why, where
            // they know.
            zel_InfoManager* view = giu_GuiContext::instance().mainView();
            if (view != nullptr && !told && (clipBoards == nullptr || !zel_ClipBoard::failureTold()))
                view->errorBoxCaption(zte::text(L"ERROR_PASTE").asWChar(), zte::text(L"ERROR_OBJNOTADDED").asWChar());
            break;
        }
        giu_SpecialLink special;
        if (pasted.count() > 0 && special.isSpecialLink(target, pasted.at(0))) {
            special.linkSpecial(target, pasted.at(0));
            if (m_tableRefill)
                m_tableRefill(this);
        }
        // Copies that stand for objects the project has already merge into
        // them: a construction set's by the standard rules, any other by the
        // database copy's. The copies are merged, never the dragged
        // originals, which would otherwise be merged into their own copies.
        if (pasted.count() > 0)
            gi_CheckOutMerge::mergeObjects(pasted,
                                           typeIs(draggedObject, "ZEL-CSET") ? vc_String() : vc_String(L"\\DBCOPY.MRG"),
                                           this, true, true, true, true);
    }
    return true;
}

void zel_TreeView::moveDropped(zel_PropertyObject* target)
{
    if (zte::isExactlyNetworkEntry(target) && zte::isExactlyNetworkEntry(draggedObject) &&
        !static_cast<ow_DbNetwork*>(target)->loid().isBlank()) {
        auto* entry = static_cast<ow_DbNetwork*>(target);
        try {
            zel_PropertyObject* project = ow_DbNetwork::openProject(entry);
            ow_Database& db = *getDatabaseMgr()->getDatabase();
            if (project != nullptr && db.isValidObject(draggedObject, true)) {
                auto* object = dynamic_cast<zel_PropertyObject*>(
                    db.objectFromLoid(static_cast<ow_DbNetwork*>(draggedObject)->loid()));
                if (object != nullptr)
                    giu_SpecialLink().linkOrMigrate(project, object);
            }
            ow_DbNetwork::closeProject(entry);
        } catch (const PError& e) {
            zte::reportCaught(&e, __LINE__);
        } catch (...) {
            zte::reportCaught(nullptr, __LINE__);
        }
        return;
    }
    giu_SpecialLink special;
    if (special.isSpecialLink(target, draggedObject)) {
        special.linkSpecial(target, draggedObject);
        if (m_tableRefill)
            m_tableRefill(this);
    } else {
        special.linkOrMigrate(target, draggedObject);
    }
}

bool zel_TreeView::mayCopyDatabase(zel_PropertyObject* entry)
{
    if (zte::readOnly() || entry->isReadOnly() || entry->hasCheckOutMark())
        return false;
    const ow_UserManager* users = ow_UserManager::instance();
    return users != nullptr && (users->isAdministrator() != 0 || users->mayCreateDatabase() != 0);
}

// ===== character keys =====

bool zel_TreeView::onCharacter(int key)
{
    giu_GuiContext& gui = giu_GuiContext::instance();
    switch (key) {
    case zte::kKeyF3:
        searchAgain();
        return true;
    case zte::kCtrl | 'I':
    case zte::kCtrl | 'A':
    case zte::kKeyF5:
    case zte::kCtrl | 'S':
    case zte::kCtrl | 'N':
        return parentWindow() != nullptr && parentWindow()->keyPress(key) != 0;
    default:
        break;
    }
    if (key == (zte::kCtrl | ui::kKeyReturn) && gui.appMode() != 1) {
        if (zel_InfoManager* view = gui.mainView())
            view->editObject(selectedObject(), 0, 0);
        return true;
    }
    // Enter opens the chosen object as the tree menu's edit entry does; in a
    // tree without main view (the start dialog's) it is the dialog's key.
    if (key == ui::kKeyReturn && gui.appMode() != 1 && gui.mainView() != nullptr && selectedObject() != nullptr) {
        gui.mainView()->editObject(selectedObject(), 0, 0);
        return true;
    }
    switch (key) {
    case zte::kCtrl | 'X':
        cutSelected();
        return true;
    case zte::kCtrl | 'C':
        copySelected(false);
        return true;
    case zte::kCtrl | 'V':
        paste(false);
        return true;
    case zte::kKeyInsert:
    case zte::kShift | zte::kKeyInsert:
        if (gui.appMode() == 1)
            return false;
        if (key == zte::kKeyInsert) {
            if (m_rootObject != nullptr && m_rootObject->kindCode() == 6) {
                vc_Collection<zel_PropertyObject> projects;
                m_rootObject->collectSubObjects(projects, ow_LinkKind::PROJECT, zel_TypeNumberList(),
                                                zel_TypeNumberList());
                if (projects.count() == 0)
                    return false;
            }
            insertUnderProject(0);
        } else {
            insertUnderStructure(ow_LinkKind::STRUCTURE);
        }
        return true;
    case ui::kKeyTab:
        if ((m_insertList.count() > 0 && dragStateOfViews != Idle) || parentWindow() == nullptr) {
            if (m_insertList.count() == 0)
                return true;
            m_insertIndex = (m_insertIndex + 1) % static_cast<int>(m_insertList.count());
            showInsertCandidate();
            return true;
        }
        return passKeyToParent(key, m_passingTab);
    case zte::kShift | ui::kKeyTab:
        if (m_insertIndex > 0 && m_insertList.count() > 0) {
            --m_insertIndex;
            showInsertCandidate();
            return true;
        }
        if (parentWindow() == nullptr)
            return false;
        return passKeyToParent(key, m_passingShiftTab);
    case ui::kKeyEscape: {
        // Esc ends a data transfer or an insert; with neither going on, in a
        // tree dialog it is the dialog's key, which closes it as its cancel
        // (or quit) button does.
        const bool going = dragStateOfViews != Idle || m_insertList.count() > 0;
        if (!going && dynamic_cast<zel_TreeDialog*>(parentWindow()) != nullptr && passKeyToParent(key, m_passingEscape))
            return true;
        clearDataMarks();
        dragStateOfViews = Idle;
        clearInsertObjects();
        setDragCursor(vc_String());
        // The name of the object to insert goes from beside the cursor too.
        if (m_infoLine != nullptr)
            m_infoLine->hide();
        return true;
    }
    case zte::kKeyDelete:
        deleteSelected();
        return true;
    default:
        return false;
    }
}

bool zel_TreeView::passKeyToParent(int key, bool& guard)
{
    if (guard || parentWindow() == nullptr)
        return false;
    guard = true;
    const bool handled = parentWindow()->keyPress(key) != 0;
    guard = false;
    return handled;
}

void zel_TreeView::showInsertCandidate()
{
    if (m_insertIndex < 0 || m_insertIndex >= static_cast<int>(m_insertList.count()))
        m_insertIndex = 0;
    draggedObject = m_insertList.at(static_cast<std::uint32_t>(m_insertIndex));
    const std::pair<int, int> cursor = ui::Core::instance().cursorPosition();
    if (m_infoLine != nullptr && draggedObject != nullptr)
        m_infoLine->showText(vc_String(draggedObject->name().asWChar()), cursor.first + 15, cursor.second + 15,
                             zel_InfoLine::Normal);
    // The cursor follows the new object at once.
    const std::pair<int, int> origin = ui::Core::instance().clientToScreen(handle(), 0, 0);
    dragFeedback(cursor.first - origin.first, cursor.second - origin.second, true);
}

// ===== double click and focus =====

bool zel_TreeView::onDoubleClick(int, int)
{
    m_afterDoubleClick = true;
    if (m_doubleClickHandler && m_handlerTarget != nullptr && m_doubleClickHandler(m_handlerTarget)) {
        // The start-object dialog around the view takes the choice.
        for (VWindow* at = parentWindow(); at != nullptr; at = at->parentWindow()) {
            const VClass* record = &at->classOf();
            while (record != nullptr && record->name() != "gi_SelectStartObjectDialog")
                record = record->base();
            if (record != nullptr) {
                if (auto* dialog = dynamic_cast<VDialog*>(at))
                    dialog->defaultAction();
                break;
            }
        }
        return true;
    }
    return false;
}

// The database network's information object copies the dragged database
// into a new one below the host or group it was dropped on (it asks the new
// name and what to reset in the copy).
void zel_TreeView::copyDatabaseEntry(zel_PropertyObject* entry, zel_PropertyObject* target)
{
    auto* source = dynamic_cast<ow_DbNetwork*>(entry);
    auto* where = dynamic_cast<ow_DbNetwork*>(target);
    if (source == nullptr || where == nullptr)
        return;
    zel_DbNetworkInfo info(this);
    info.setTreeEntry(source);
    info.copyDroppedDatabase(source, where);
}

void zel_TreeView::noteTreePaneFocus()
{
    for (VWindow* window = parentWindow(); window != nullptr; window = window->parentWindow()) {
        if (auto* treeWindow = dynamic_cast<zel_MdiTreeDialog*>(window)) {
            treeWindow->setTablePaneFocus(false);
            return;
        }
        if (auto* dialog = dynamic_cast<zel_TreeDialog*>(window)) {
            dialog->setListHadFocus(false);
            return;
        }
    }
}

int zel_TreeView::focusGained()
{
    if (!m_drawingMode)
        noteTreePaneFocus();
    return VWindow::focusGained();
}

bool zel_TreeView::takeFocus()
{
    if (m_drawingMode)
        return true;
    noteTreePaneFocus();
    if (isHidden() || !isEnabled())
        return false;
    if (m_treeControl != nullptr)
        return m_treeControl->setFocus();
    return setFocus();
}
