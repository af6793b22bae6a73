// The numbering and fill tool: its set-up over the opening table, the mode
// of the text sheet, the start values and the sheets.
#include "zel_NumberingToolInfo.h"

#include "ITblInterface.h"
#include "giu_Environment.h"
#include "kit_Window.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_UserManager.h"
#include "vc_Text.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_PropertyValueBox.h"
#include "zel_QuickEditLine.h"
#include "zel_StepLine.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <cwctype>

V_CLASS_DEFINE(zel_NumberingToolInfo, zel_InfoObject)

namespace zel_NumberingToolInfo_cpp {

constexpr const wchar_t* kLayoutFile = L"igendlgb.vrf";
constexpr const wchar_t* kLayoutName = L"Numandfilltool";

bool isQuickLink(int access)
{
    return access == ow_PropertyAccessType::QUICKLINK || access == ow_PropertyAccessType::QUICKCOMPLINK ||
           access == ow_PropertyAccessType::MAJORQUICKLINK;
}

// The definition's step list has two words or more.
bool hasStepList(zel_Property* property)
{
    ow_PropertyDefinition* definition = property != nullptr ? property->definition() : nullptr;
    return definition != nullptr && definition->step().wordNumber() >= 2;
}

}  // namespace zel_NumberingToolInfo_cpp

namespace znt = zel_NumberingToolInfo_cpp;

zel_NumberingToolInfo::zel_NumberingToolInfo()
{
    initMembers();
}

void zel_NumberingToolInfo::enableControl(VWindow* control, bool on)
{
    if (control == nullptr)
        return;
    if (on)
        control->enable();
    else
        control->disable();
}

zel_NumberingToolInfo::zel_NumberingToolInfo(VWindow* owner) : zel_InfoObject(owner)
{
    initMembers();
}

void zel_NumberingToolInfo::initMembers()
{
    m_numberBase = 10;
    m_upperCaseHex = false;
    m_currentKind = TextKind;
    m_objectCount = 0;
}

zel_NumberingToolInfo::~zel_NumberingToolInfo()
{
    for (zel_FillEntry* entry = m_firstEntry; entry != nullptr;) {
        zel_FillEntry* next = entry->next();
        delete entry;
        entry = next;
    }
    m_firstEntry = m_cursorEntry = nullptr;
    m_valueList.reset();
    m_valueListFont.reset();
}

vc_String zel_NumberingToolInfo::columnProperty() const
{
    if (m_table == nullptr)
        return vc_String();
    return vc_String(m_table->columnProperties().word(m_table->numberingColumn()).asChar());
}

void zel_NumberingToolInfo::prepare(ITblInterface* table)
{
    m_table = table;
    m_objectCount = 0;
    if (table == nullptr)
        return;
    const vc_String name = columnProperty();
    const bool fileName = vc_equalsNoCase(name.wstr(), L"P_filename");
    const bool mayFill = fileName && ow_UserManager::instance()->mayFillFileNames() != 0;
    VNotifier::instance().beginBusy();
    for (int i = 0; i < table->numberingObjectCount(); ++i) {
        zel_PropertyObject* object = table->numberingObject(i);
        const zel_OwnedProperty property(object, zel_UcString(name));
        if (!property)
            continue;
        if (!property->isReadOnly() || mayFill)
            ++m_objectCount;
    }
    VNotifier::instance().endBusy();
    loadDialog(znt::kLayoutFile, znt::kLayoutName);
    if (loadedDialog() != nullptr)
        buildControls();
}

void zel_NumberingToolInfo::open(ITblInterface* table)
{
    prepare(table);
    showModal();
}

void zel_NumberingToolInfo::buildControls()
{
    m_baseList = kit_cast<zel_PropertyValueBox>(findControl(L"baseString"));
    if (m_baseList != nullptr) {
        m_baseList->setEntries({zel_LangInterface::langStr(L"TEXT_NUMFILL_BASE10").wstr(),
                                zel_LangInterface::langStr(L"TEXT_NUMFILL_BASE2").wstr(),
                                zel_LangInterface::langStr(L"TEXT_NUMFILL_BASE8").wstr(),
                                zel_LangInterface::langStr(L"TEXT_NUMFILL_BASE16").wstr(),
                                zel_LangInterface::langStr(L"TEXT_NUMFILL_BASE16UPPER").wstr()});
        m_baseList->setSelection(0);
        m_baseList->uponChosen([this] { onBaseChosen(); });
    }
    m_numberOfObjectsText = findControl(L"numberofobjects");
    m_propertyNameText = findControl(L"propertyname");
    m_fillList = kit_cast<VListBox>(findControl(L"fillinginlist"));
    if (m_fillList != nullptr) {
        m_fillList->uponRowChosen([this] { onEntrySelected(m_fillList->chosenRow()); });
        setLines({}, -1);
    }
    auto bind = [this](const wchar_t* name, void (zel_NumberingToolInfo::*handler)()) {
        VWindow* control = findControl(name);
        if (auto* button = kit_cast<VButton>(control))
            button->uponClick([this, handler] { (this->*handler)(); });
        return control;
    };
    m_itemUpButton = bind(L"itemupbutton", &zel_NumberingToolInfo::moveEntryUp);
    m_itemDownButton = bind(L"itemdownbutton", &zel_NumberingToolInfo::moveEntryDown);
    m_turnListButton = bind(L"turnitemlist", &zel_NumberingToolInfo::reverseEntries);
    m_deleteItemButton = bind(L"deleteselecteditem", &zel_NumberingToolInfo::deleteEntry);
    m_firstPreview = findControl(L"firstentrypreview");
    m_lastPreview = findControl(L"lastentrypreview");
    m_tablePreviewButton = bind(L"tablepreviewbutton", &zel_NumberingToolInfo::onTablePreview);

    // The memo button serves memo properties and the two comment properties.
    m_editMemoButton = bind(L"editmemo", &zel_NumberingToolInfo::onEditMemo);
    const vc_String name = columnProperty();
    const zel_UcString ucName(name.wstr().c_str());
    bool memo = false;
    if (m_table != nullptr && m_table->numberingObjectCount() > 0)
        if (zel_PropertyObject* first = m_table->numberingObject(0))
            if (zel_OwnedProperty p{first, ucName}) {
                memo = p->dataType() == ow_PropertyDataType::MEMO || name.wstr() == L"P_comment" ||
                       name.wstr() == L"P_revisioncomment";
            }
    enableControl(m_editMemoButton, memo);

    // The sample: the first object's property that is not LINKABLE, else
    // the last position's.
    zel_Property* sample = nullptr;
    zel_PropertyObject* sampleOwner = nullptr;
    if (m_table != nullptr && m_table->hasModel())
        for (int i = 0; i < m_table->numberingObjectCount(); ++i) {
            if (sample != nullptr) {
                sampleOwner->deleteProperty(sample);
                sample = nullptr;
            }
            sampleOwner = m_table->numberingObject(i);
            sample = sampleOwner != nullptr ? sampleOwner->getProperty(ucName) : nullptr;
            if (sample != nullptr && sample->accessType() != ow_PropertyAccessType::LINKABLE)
                break;
        }

    m_textLine = findControl(L"fillingintextline");
    VWindow* placeholder = findControl(L"fillingintextbox");
    VWindow* shade = findControl(L"fillingintextboxshade");
    decideMode(sample, placeholder);
    const bool listOrLink = sample != nullptr && !m_unitMode && (m_linkMode || znt::hasStepList(sample));
    if (m_textLine != nullptr && listOrLink && placeholder != nullptr) {
        m_textLine->hide();
        m_textLine = nullptr;
    } else if (!m_unitMode) {
        if (placeholder != nullptr)
            placeholder->hide();
        if (shade != nullptr)
            shade->hide();
        placeholder = nullptr;
    }
    if (placeholder != nullptr && sample != nullptr) {
        m_valueListFont = std::make_unique<VFont>(giu_uiFont().wstr(), 8);
        const bool editable = sample->accessType() == ow_PropertyAccessType::QUICKEDIT || isEditableList(sample);
        m_valueList = std::make_unique<zel_QuickEditLine>(
            placeholder->frame(), placeholder->parentWindow(), m_valueListFont.get(),
            editable ? zel_QuickEditLine::kDropDown : zel_QuickEditLine::kDropDownList);
        // The list places its drop-down itself, not by the dialog's width.
        m_valueList->setFitToParent(false);
        placeholder->disable();
        placeholder->hide();
        if (m_unitMode) {
            fillUnitList(sample);
            // The units are a plain choice: no completion, and the choice
            // of one converts the typed number.
            m_valueList->setPlain();
        } else {
            fillValueList(sample);
        }
        if (m_linkMode || m_unitMode) {
            enableControl(findControl(L"sheetbutton2"), false);
            enableControl(findControl(L"sheetbutton3"), false);
        }
    }
    if (sample != nullptr)
        sampleOwner->deleteProperty(sample);

    // Numbers.
    m_beginValueRadio = kit_cast<VCheckBox>(bind(L"beginvalue", &zel_NumberingToolInfo::onBeginValueChosen));
    m_incrementValueRadio =
        kit_cast<VCheckBox>(bind(L"incrementvalue", &zel_NumberingToolInfo::onIncrementValueChosen));
    m_endValueRadio = kit_cast<VCheckBox>(bind(L"endvalue", &zel_NumberingToolInfo::onEndValueChosen));
    m_beginStepLine = kit_cast<zel_StepLine>(findControl(L"beginvaluestepline"));
    m_incrementStepLine = kit_cast<zel_StepLine>(findControl(L"incrementstepline"));
    m_endStepLine = kit_cast<zel_StepLine>(findControl(L"endvaluestepline"));
    if (m_beginStepLine != nullptr)
        m_beginStepLine->setNotify([this] { onBeginValueChanged(); }, 1);
    if (m_incrementStepLine != nullptr)
        m_incrementStepLine->setNotify([this] { onIncrementChanged(); }, 1);
    if (m_endStepLine != nullptr)
        m_endStepLine->setNotify([this] { onEndValueChanged(); }, 1);
    m_addZerosCheck = kit_cast<VCheckBox>(bind(L"addnulltonumber", &zel_NumberingToolInfo::rebuildZeroList));
    m_zeroList = kit_cast<zel_PropertyValueBox>(findControl(L"nulllistforadding"));

    // Letters.
    m_firstLetterRadio = kit_cast<VCheckBox>(bind(L"firstletter", &zel_NumberingToolInfo::onFirstLetterChosen));
    m_incrementLetterRadio =
        kit_cast<VCheckBox>(bind(L"incrementletter", &zel_NumberingToolInfo::onIncrementLetterChosen));
    m_endLetterRadio = kit_cast<VCheckBox>(bind(L"endletter", &zel_NumberingToolInfo::onEndLetterChosen));
    m_firstLetterList = kit_cast<zel_PropertyValueBox>(findControl(L"firstletterlist"));
    if (m_firstLetterList != nullptr)
        m_firstLetterList->uponChosen([this] { onFirstLetterChanged(); });
    m_letterIncrementStepLine = kit_cast<zel_StepLine>(findControl(L"incrementletterstepline"));
    if (m_letterIncrementStepLine != nullptr)
        m_letterIncrementStepLine->setNotify([this] { onLetterIncrementChanged(); }, 0);
    m_endLetterList = kit_cast<zel_PropertyValueBox>(findControl(L"endletterlist"));
    if (m_endLetterList != nullptr)
        m_endLetterList->uponChosen([this] { onEndLetterChanged(); });
    m_smallLettersCheck = kit_cast<VCheckBox>(bind(L"usesmallletters", &zel_NumberingToolInfo::onSmallLettersToggled));

    // The add button is the default button; Enter reaches defaultAction.
    m_addItemButton = bind(L"itemtolistbutton", &zel_NumberingToolInfo::addEntry);
    if (m_linkMode && m_objectCount == 0)
        enableControl(m_addItemButton, false);

    bindStandardControls(nullptr);
    showValues();
}

void zel_NumberingToolInfo::decideMode(zel_Property* sample, VWindow* placeholder)
{
    m_linkMode = m_unitMode = false;
    if (sample == nullptr)
        return;
    const bool stepList = znt::hasStepList(sample);
    const bool magnitude = sample->dataType() == ow_PropertyDataType::MAGNITUDE;
    if (znt::isQuickLink(sample->accessType()) && (!magnitude || stepList))
        m_linkMode = true;
    else if (magnitude && !stepList)
        m_unitMode = true;
    // Unit mode: the text line takes 55 % of its width, the list the right
    // 40 % of the placeholder's.
    if (m_unitMode && placeholder != nullptr && m_textLine != nullptr) {
        VFrame line = m_textLine->frame();
        line.width = line.width * 55 / 100;
        m_textLine->move(line);
        VFrame box = placeholder->frame();
        const int width = box.width * 40 / 100;
        box.x += box.width - width;
        box.width = width;
        placeholder->move(box);
    }
}

bool zel_NumberingToolInfo::isEditableList(zel_Property* sample)
{
    if (sample == nullptr || !znt::hasStepList(sample) || sample->accessType() != ow_PropertyAccessType::LINKSUBPROP)
        return false;
    zel_PropertyObject* owner = sample->owner();
    if (owner == nullptr || owner->propertyManager() == nullptr)
        return false;
    const vc_TokenString brackets(vc_String(sample->resolvedFormula().asWChar()), vc_String(L"()"));
    const vc_TokenString words(brackets.word(1), vc_String(L","));
    ow_PropertyDefinition* definition =
        owner->propertyManager()->definition(words.word(2).asChar(), zel_String(words.word(0).asChar()));
    return definition != nullptr && definition->accessType() == ow_PropertyAccessType::QUICKEDIT;
}

void zel_NumberingToolInfo::showValues()
{
    if (m_table != nullptr && m_propertyNameText != nullptr)
        m_propertyNameText->setText(m_table->columnTitle(m_table->numberingColumn()).asWChar());
    if (m_numberOfObjectsText != nullptr)
        m_numberOfObjectsText->setText(std::to_wstring(m_objectCount));
    if (m_beginStepLine != nullptr)
        m_beginStepLine->setValue(1.0);
    if (m_incrementStepLine != nullptr)
        m_incrementStepLine->setValue(1.0);
    if (m_endStepLine != nullptr)
        m_endStepLine->setValue(double(m_objectCount));
    onBeginValueChosen();
    if (m_addZerosCheck != nullptr)
        m_addZerosCheck->setChecked(false);
    rebuildZeroList();
    m_lastFirstLetter = 0;
    m_lastLetterIncrement = 1;
    m_lastEndLetter = m_objectCount - 1;
    fillLetterList(m_firstLetterList);
    if (m_firstLetterList != nullptr)
        m_firstLetterList->setSelection(int(m_lastFirstLetter));
    if (m_letterIncrementStepLine != nullptr)
        m_letterIncrementStepLine->setInt(1);
    fillLetterList(m_endLetterList);
    if (m_endLetterList != nullptr)
        m_endLetterList->setSelection(int(m_lastEndLetter));
    onFirstLetterChosen();
}

void zel_NumberingToolInfo::selectSheet0()
{
    m_currentKind = TextKind;
    zel_InfoObject::selectSheet0();
    if (m_valueList != nullptr) {
        m_valueList->show();
        if (!m_unitMode)
            if (VWindow* line = findControl(L"fillingintextline"))
                line->hide();
    }
}

void zel_NumberingToolInfo::selectSheet1()
{
    m_currentKind = NumberKind;
    zel_InfoObject::selectSheet1();
}

void zel_NumberingToolInfo::selectSheet2()
{
    m_currentKind = LetterKind;
    zel_InfoObject::selectSheet2();
}

int zel_NumberingToolInfo::defaultAction()
{
    addEntry();
    return 1;
}

void zel_NumberingToolInfo::applyValues()
{
    storeValues();
}

void zel_NumberingToolInfo::onTablePreview()
{
    m_previewRequested = 1;
    endModal(0);
}
