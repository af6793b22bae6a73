// Source unit owusrmgr: the named rights of the current user and their
// evaluation from the user's own values and the user's groups.

#include "ow_UserManager.h"

#include "PError.h"
#include "ow_UserWalks.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"

namespace {

enum class Kind { Truth, Byte, Word };

struct RightSpec {
    ow_UserManager::Right right;
    const char* name;
    Kind kind;
    bool listed;  // also entered into the list-valued rights
};

// The rights in the order of their evaluation.
constexpr RightSpec kRights[] = {
    {ow_UserManager::ADMINISTRATOR, "ADMINISTRATOR", Kind::Truth, false},
    {ow_UserManager::CREATEACCOUNT, "CREATEACCOUNT", Kind::Byte, false},
    {ow_UserManager::DELETEACCOUNT, "DELETEACCOUNT", Kind::Byte, false},
    {ow_UserManager::CREATECSETS, "CREATECSETS", Kind::Byte, false},
    {ow_UserManager::DELETECSETS, "DELETECSETS", Kind::Byte, false},
    {ow_UserManager::CREATEPROJECTS, "CREATEPROJECTS", Kind::Byte, false},
    {ow_UserManager::DELETEPROJECTS, "DELETEPROJECTS", Kind::Byte, false},
    {ow_UserManager::CREATEDATABASE, "CREATEDATABASE", Kind::Byte, false},
    {ow_UserManager::DELETEDATABASE, "DELETEDATABASE", Kind::Byte, false},
    {ow_UserManager::APPR_DOC, "APPR_DOC", Kind::Word, false},
    {ow_UserManager::CHECK_DOC, "CHECK_DOC", Kind::Word, false},
    {ow_UserManager::CHANGE_STATE, "CHANGE_STATE", Kind::Word, false},
    {ow_UserManager::CHANGE_ISSUED, "CHANGE_ISSUED", Kind::Word, false},
    {ow_UserManager::EDITDICT, "EDITDICT", Kind::Byte, true},
    {ow_UserManager::CHANGE_FORMAT, "CHANGE_FORMAT", Kind::Byte, false},
    {ow_UserManager::DELETECONFIGS, "DELETECONFIGS", Kind::Byte, true},
    {ow_UserManager::ADDUSERS, "ADDUSERS", Kind::Word, false},
    {ow_UserManager::FILLFILENAMES, "FILLFILENAMES", Kind::Byte, false},
    {ow_UserManager::REVISIONOBJECTS, "REVISIONOBJECTS", Kind::Byte, false},
    {ow_UserManager::RESETAUTOMERGE, "RESETAUTOMERGE", Kind::Byte, false},
    {ow_UserManager::SETVISIBILITY, "SETVISIBILITY", Kind::Byte, false},
    {ow_UserManager::DBARCHIVIMP, "DBARCHIVIMP", Kind::Byte, false},
    {ow_UserManager::DBARCHIVEXP, "DBARCHIVEXP", Kind::Byte, false},
    {ow_UserManager::SETPRJSTATE, "SETPRJSTATE", Kind::Word, false},
    {ow_UserManager::RESETSTATEFIELDS, "RESETSTATEFIELDS", Kind::Word, false},
    {ow_UserManager::REVPROJECT, "REVPROJECT", Kind::Word, false},
    {ow_UserManager::PROTECTED_DATA, "PROTECTED_DATA", Kind::Byte, false},
    {ow_UserManager::ELECTCALCULATIONACCESS, "ELECTCALCULATIONACCESS", Kind::Byte, false},
    {ow_UserManager::MECHCALCULATIONACCESS, "MECHCALCULATIONACCESS", Kind::Byte, false},
    // The property group "PGR_MPPERMISSION" is evaluated here.
    {ow_UserManager::MPADMINISTRATOR, "MPADMINISTRATOR", Kind::Truth, false},
    {ow_UserManager::USE_INPUTFORMS, "USE_INPUTFORMS", Kind::Truth, false},
    {ow_UserManager::REMOVECATALOG, "REMOVECATALOG", Kind::Byte, false},
    {ow_UserManager::SAVECONFIGS, "SAVECONFIGS", Kind::Byte, true},
    {ow_UserManager::TASKCONTAINERADMIN, "TASKCONTAINERADMIN", Kind::Byte, false},
};

constexpr const char kPermissionGroup[] = "PGR_MPPERMISSION";

}  // namespace

const char* ow_UserManager::rightName(Right right)
{
    for (const RightSpec& spec : kRights)
        if (spec.right == right)
            return spec.name;
    return "";
}

vc_String ow_UserManager::rightLabel(Right right)
{
    return owusr::rightLabel(rightName(right));
}

void ow_UserManager::evaluateRights(zel_PropertyObject* user, const vc_TokenString* groupUids)
{
    m_rightNames.clearAndDestroy();
    m_rightValues.clearAndDestroy();
    if (!user) {
        setBasicRights(true, true, true, true, true, true, true, true, true, true, true, true, true);
        return;
    }
    for (const RightSpec& spec : kRights) {
        if (spec.right == MPADMINISTRATOR)
            appendPermissionGroup(user);
        zel_Property* stored = user->getStoredProperty(zel_String(spec.name));
        if (!stored)
            continue;
        const int value = owusr::intValue(stored);
        vc_String shown = owusr::formattedValue(stored);
        bool granted = false;
        // Truths and values below 2 decide themselves, so a negative value
        // (true as some databases store it) grants; 2 asks the groups; 3 and
        // above do not grant by themselves.
        if (spec.kind == Kind::Truth || value < 2)
            granted = value != 0;
        else
            granted = rightFromGroups(user, value, spec.name, shown, groupUids);

        if (spec.kind == Kind::Word) {
            // Bit 2 of the word leaves the decision to the role: set for 3 and
            // for any value with that bit.
            const bool roleDecides = value == 3 || (static_cast<uint32_t>(value) & 4u) != 0;
            const uint32_t word = (granted ? 1u : 0u) | (roleDecides ? 4u : 0u);
            m_rights[spec.right] = word;
            if (spec.right == ADDUSERS) {
                m_userAddUsers = word;
                grantLinkTypeRights(granted);
            }
        } else {
            m_rights[spec.right] = granted ? 1u : 0u;
        }
        m_rightDisplay.addWord(owusr::rightLabel(spec.name) + vc_String(L",") + shown);
        user->deleteProperty(stored);
        if (spec.listed) {
            m_rightNames.append(new vc_String(spec.name));
            m_rightValues.append(new vc_String(granted ? L"1" : L"0"));
        }
    }
}

bool ow_UserManager::rightFromGroups(zel_PropertyObject* user, int value, const char* right, vc_String& valueText,
                                     const vc_TokenString* groupUids)
{
    if (!user)
        return false;
    if (zel_Property* own = user->getStoredProperty(zel_String(right))) {
        valueText = owusr::formattedValue(own);
        user->deleteProperty(own);
    }
    if (value != 2)
        return false;
    for (zel_PropertyObject* group : owusr::majorObjects(user, "VCS-UGRP")) {
        if (groupUids && !groupUids->hasWord(group->getPropertyValue(L"P_uid")))
            continue;
        zel_Property* stored = group->getStoredProperty(zel_String(right));
        if (!stored)
            continue;
        valueText = owusr::formattedValue(stored);
        const int groupValue = owusr::intValue(stored);
        group->deleteProperty(stored);
        if (groupValue != 0)
            return true;
    }
    return false;
}

void ow_UserManager::setBasicRights(bool administrator, bool createAccount, bool deleteAccount, bool createDatabase,
                                    bool deleteDatabase, bool createProjects, bool deleteProjects,
                                    bool approveDocuments, bool checkDocuments, bool changeState, bool changeFormat,
                                    bool changeIssued, bool editDictionary)
{
    m_rights[ADMINISTRATOR] = administrator;
    m_rights[CREATEACCOUNT] = createAccount;
    m_rights[DELETEACCOUNT] = deleteAccount;
    m_rights[CREATEDATABASE] = createDatabase;
    m_rights[DELETEDATABASE] = deleteDatabase;
    m_rights[CREATEPROJECTS] = createProjects;
    m_rights[DELETEPROJECTS] = deleteProjects;
    m_rights[APPR_DOC] = approveDocuments;
    m_rights[CHECK_DOC] = checkDocuments;
    m_rights[CHANGE_STATE] = changeState;
    m_rights[CHANGE_FORMAT] = changeFormat;
    m_rights[CHANGE_ISSUED] = changeIssued;
    m_rights[EDITDICT] = editDictionary;
    m_rights[MPADMINISTRATOR] = 0;
    m_rights[PROTECTED_DATA] = 0;
    m_rights[USE_INPUTFORMS] = 1;
    m_rights[REMOVECATALOG] = 0;
    m_rights[SAVECONFIGS] = 0;
}

void ow_UserManager::setRightDisplayValue(const vc_String& label, const vc_String& value)
{
    const int index = m_rightDisplay.findWord(label + vc_String(L"*"), true);
    if (index < 0) {
        m_rightDisplay.addWord(label + vc_String(L",") + value);
        return;
    }
    const vc_TokenString parts(m_rightDisplay.word(index), vc_String(L","));
    m_rightDisplay.replaceWord(index, parts.word(0) + vc_String(L",") + value);
}

void ow_UserManager::appendPermissionGroup(zel_PropertyObject* user)
{
    vc_Collection<zel_Property> values;
    user->getProperties(values, 0x8);
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* value = values.at(i);
        try {
            if (!value || owusr::propertyGroupOf(value) != vc_String(kPermissionGroup))
                continue;
            m_rightNames.append(new vc_String(value->name().asChar()));
            m_rightValues.append(new vc_String(owusr::valueText(value)));
        } catch (const PError& e) {
            reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), e, user, 0, owusr::kUnit,
                                      __LINE__);
        }
    }
    user->deletePropertyList(values);
}
