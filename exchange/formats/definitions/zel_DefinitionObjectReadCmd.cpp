#include "zel_DefinitionObjectReadCmd.h"

#include "PClass.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_FileReader.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <memory>

namespace zel_DefinitionObjectReadCmd_cpp {

using File = zel_PropertyDefinitionFile;

constexpr const char kUnit[] = "ZDEFOBJREAD";

ow_Database* database()
{
    return getDatabaseMgr()->getDatabase();
}

std::wstring langText(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// The language text with its first "%s" (or "%S", "%ls") replaced by the
// argument; the text is data, so it is never used as a format.
std::wstring withArgument(const std::wstring& text, const std::wstring& argument)
{
    for (const wchar_t* mark : {L"%ls", L"%s", L"%S"}) {
        const std::size_t at = text.find(mark);
        if (at != std::wstring::npos)
            return text.substr(0, at) + argument + text.substr(at + std::wcslen(mark));
    }
    return text + L" " + argument;
}

// "0" and empty mean no unit.
std::wstring unitOf(const std::wstring& word)
{
    return word == L"0" ? std::wstring() : word;
}

double numberOf(const std::wstring& text, const std::wstring& unit)
{
    if (!unit.empty()) {
        const zel_Magnitude magnitude(zel_UcString(text.c_str()), zel_UcString(unit.c_str()));
        return magnitude.isEmpty() ? 0.0 : double(magnitude.value());
    }
    return zel_UcString(text.c_str()).asDouble();
}

void showMessage(const std::wstring& text)
{
    zel_ReportScope scope;
    if (scope)
        scope->showMessage(text.c_str());
}

void reportKey(const wchar_t* key, int line)
{
    zel_ReportScope scope;
    if (scope)
        scope->reportFormatted(L"%ls  ( %ls / %d )", langText(key).c_str(), vc_wide(kUnit).c_str(), line);
}

}  // namespace zel_DefinitionObjectReadCmd_cpp

using namespace zel_DefinitionObjectReadCmd_cpp;

zel_DefinitionObjectReadCmd::zel_DefinitionObjectReadCmd()
{
    resetFields();
}

zel_DefinitionObjectReadCmd::zel_DefinitionObjectReadCmd(const vc_String& fileName)
{
    resetFields();
    m_fileName = fileName;
    if (ow_Database* db = database())
        if (ow_accessData* data = db->accessData(db->definitionDbName()))
            m_elements = data->globalElements;
}

zel_DefinitionObjectReadCmd::zel_DefinitionObjectReadCmd(const vc_String& fileName, const vc_String& targetDatabase,
                                                         zel_PropertyObject* project, bool resetExisting,
                                                         bool likeProject)
{
    resetFields();
    m_fileName = fileName;
    m_targetDatabase = targetDatabase;
    m_project = project;
    m_resetExisting = resetExisting;
    m_likeProject = likeProject;
    if (ow_Database* db = database()) {
        m_targetIsDefinition = targetDatabase.wstr() == db->definitionDbName().wstr();
        if (ow_accessData* data = db->accessData(targetDatabaseName()))
            m_elements = data->globalElements;
    }
}

zel_DefinitionObjectReadCmd::~zel_DefinitionObjectReadCmd()
{
    for (auto it = m_temporaries.rbegin(); it != m_temporaries.rend(); ++it) {
        try {
            (*it)->deleteObject();
        } catch (const PError&) {
            reportKey(L"ERROR_IN_CATCH", __LINE__);
        }
    }
}

void zel_DefinitionObjectReadCmd::resetFields()
{
    m_current = nullptr;
    m_targetIsDefinition = true;
    m_likeProject = false;
    m_elements = nullptr;
    m_project = nullptr;
    m_resetExisting = false;
    m_imperialPass = false;
}

vc_String zel_DefinitionObjectReadCmd::targetDatabaseName() const
{
    if (m_targetIsDefinition || m_targetDatabase.wstr().empty()) {
        ow_Database* db = database();
        return db ? db->definitionDbName() : vc_String();
    }
    return m_targetDatabase;
}

int zel_DefinitionObjectReadCmd::step()
{
    const std::wstring path = m_fileName.wstr();
    const int first = readFile(m_fileName, true);
    if (first == 2)
        return 2;
    int result = first;
    const std::size_t slash = path.find_last_of(L"/\\");
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return result;
    if (File::upper(path.substr(dot)) != L".OBJ")
        return result;
    const std::wstring base = path.substr(0, dot);
    if (settings::InitImperial.on()) {
        m_imperialPass = true;
        result = readFile(vc_String(base + L".idv"), false);
        m_imperialPass = false;
    }
    return readFile(vc_String(base + L".csobj"), false);
}

void zel_DefinitionObjectReadCmd::reportLine(const wchar_t* key)
{
    zel_ReportScope scope;
    if (!scope)
        return;
    const std::wstring text =
        langText(key) + L"  ( " + m_readingPath.wstr() + L" / " + std::to_wstring(m_lineNumber) + L" )";
    scope->reportWarning(text.c_str());
}

int zel_DefinitionObjectReadCmd::readFile(const vc_String& path, bool resolveRules)
{
    zel_FileReader reader(zel_UcString(path.asWChar()));
    m_readingPath = path;
    m_lineNumber = 0;
    if (reader.isOpen()) {
        std::wstring line = reader.readLine();
        if (line.empty() && reader.eof())
            return 1;
        m_lineNumber = 1;
        if (!File::isVersionLine(File::splitWords(line))) {
            zel_DefinitionObjectReadCmd_cpp::showMessage(
                withArgument(langText(L"ERROR_OBJMODEL_OLD_FORMAT"), path.wstr()));
            return 2;
        }
        while (!reader.eof()) {
            line = reader.readLine();
            ++m_lineNumber;
            if (line.empty() && reader.eof())
                break;
            const Words words = File::splitWords(line);
            switch (File::kindOf(line, words)) {
            case File::LineKind::Type:
                readTypeDefinition(words);
                break;
            case File::LineKind::ConnectionPoint:
                readConnectionPoint(words);
                break;
            case File::LineKind::Property:
                if (m_current)
                    readPropertyDefinition(words, false);
                break;
            case File::LineKind::PropertyWithRule:
                if (m_current)
                    readPropertyDefinition(words, true);
                break;
            case File::LineKind::Format:
                readPropertyFormat(words);
                break;
            case File::LineKind::Comment:
                break;
            case File::LineKind::Unknown:
                reportLine(L"W2002");
                break;
            }
        }
    }
    if (resolveRules)
        resolvePendingRules();
    return 1;
}

void zel_DefinitionObjectReadCmd::resolvePendingRules()
{
    if (m_pendingRules.empty())
        return;
    ow_Database* db = database();
    ow_accessData* data = db ? db->accessData(targetDatabaseName()) : nullptr;
    ow_PropertyManager* manager = data ? data->propertyManager : nullptr;
    if (!manager)
        return;
    for (const std::wstring& entry : m_pendingRules) {
        // The rule names the controlling property; the object type follows the last ":".
        const std::size_t colon = entry.rfind(L':');
        const std::string name = vc_narrow(entry.substr(0, colon).c_str());
        const zel_String type(vc_narrow(entry.substr(colon + 1).c_str()).c_str());
        try {
            if (ow_PropertyDefinition* definition = manager->definition(name.c_str(), type))
                definition->setRuleIndependent(true);
        } catch (const PError&) {
            reportKey(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB", __LINE__);
        }
    }
}

void zel_DefinitionObjectReadCmd::addPendingRule(const std::wstring& rule, const std::string& objectType)
{
    const std::wstring entry = rule + L":" + vc_wide(objectType.c_str());
    if (m_pendingSeen.insert(entry).second)
        m_pendingRules.push_back(entry);
}

void zel_DefinitionObjectReadCmd::readTypeDefinition(const Words& words)
{
    const std::wstring mode = File::upper(File::word(words, 1));
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    if (!manager) {
        reportKey(L"ERROR_NOOBJMGR", __LINE__);
        return;
    }
    m_type = vc_narrow(File::word(words, 3).c_str());
    m_name = File::word(words, 5);
    const std::string classWord = vc_narrow(File::word(words, 2).c_str());
    const std::vector<std::wstring> codes = File::splitWords(File::upper(File::word(words, 6)), L',');
    m_current = nullptr;
    m_selected.clear();

    zel_PropertyObject* templateObject = nullptr;
    bool isNew = false;
    if (!m_targetIsDefinition || m_likeProject) {
        if (m_project && m_type == "Project") {
            m_selected.push_back(m_project);
        } else {
            const PPredicate ofType(PAttribute("zel_PropertyObject::pType.zel_String::pStr") ==
                                    PBuffer(m_type.c_str()));
            ow_DirtyHelper keepDirty;
            const std::string target(targetDatabaseName().asAsciiChar());
            const PLinkVstr found = PClassObject<zel_WorldObject>::Pointer()->select(target.c_str(), 1, ofType);
            for (std::size_t i = 0; i < found.size(); ++i) {
                auto* object = static_cast<zel_PropertyObject*>(found[i].get());
                if (object && (!m_project || object->project() == m_project))
                    m_selected.push_back(object);
            }
        }
        if (!m_selected.empty()) {
            templateObject = m_selected.front();
        } else {
            if (mode == L"EXTEND")
                return;
            templateObject = manager->createObjectOfClass(zel_UcString(m_name.c_str()), classWord.c_str());
            if (templateObject)
                m_temporaries.push_back(templateObject);
        }
    } else {
        templateObject = manager->definitionObject(m_type.c_str());
        if (!templateObject) {
            if (mode == L"EXTEND")
                return;
            templateObject = manager->createObjectOfClass(zel_UcString(m_name.c_str()), classWord.c_str());
            isNew = true;
        }
    }
    if (!templateObject)
        return;

    vc_Collection<zel_Property> listed;
    templateObject->getProperties(listed, 255);
    m_counter = int(listed.count());
    templateObject->deletePropertyList(listed);

    if (mode == L"HIDE")
        manager->addHiddenType(m_type.c_str());
    m_current = templateObject;
    templateObject->setType(m_type.c_str());
    if (isNew)
        templateObject->setObjectState(3);

    auto* world = dynamic_cast<zel_WorldObject*>(templateObject);
    if (codes.empty()) {
        if (world)
            world->addGewerk(1);
    }
    for (const std::wstring& code : codes) {
        const int bit = File::typeClassBit(code);
        if (bit == 0) {
            reportLine(L"W2004");
            continue;
        }
        if (world)
            world->addGewerk(bit);
    }
    if (isNew && world)
        manager->addDefinitionObject(world);
    const std::string place = m_type + ";" + vc_narrow(File::upper(File::word(words, 7)).c_str());
    manager->addPlaceCommand(zel_TokenString(place.c_str(), ";"));
}

void zel_DefinitionObjectReadCmd::readConnectionPoint(const Words& words)
{
    m_counter = 0;
    m_type = vc_narrow(File::word(words, 3).c_str());
    m_name = File::word(words, 5);
    m_current = nullptr;
    if (!m_elements)
        return;
    const zel_String type(m_type.c_str());
    if (zel_ConnectionPoint* point = m_elements->connectionPoint(type)) {
        m_current = point;
        return;
    }
    auto* point = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
    point->setName(zel_UcString(m_name.c_str()));
    point->setType(m_type.c_str());
    if (m_targetIsDefinition)
        point->setObjectState(3);
    if (!m_elements->addConnectionPoint(point)) {
        point->deleteObject();
        return;
    }
    // The elements may list a copy made in their own database: go on with
    // the one they keep.
    zel_ConnectionPoint* kept = m_elements->connectionPoint(type);
    if (kept != point && kept)
        point->deleteObject();
    m_current = kept ? kept : point;
}

void zel_DefinitionObjectReadCmd::readPropertyFormat(const Words& words)
{
    const std::wstring& name = File::word(words, File::NAME);
    if (name.empty() || !m_elements)
        return;
    std::string formatName = vc_narrow(name.c_str());
    if (m_current)
        formatName += "_" + std::string(m_current->type().asChar());
    else if (words.size() > 14)
        formatName += "_" + vc_narrow(File::word(words, File::FORMATCLASS).c_str());
    const zel_String key(formatName.c_str());
    zel_PropertyFormat* format = m_elements->format(key);
    if (!format) {
        ow_Database* db = database();
        const vc_String previous = db->defaultDatabaseName();
        const vc_String holder = m_current ? m_current->databaseName() : targetDatabaseName();
        if (!holder.wstr().empty())
            db->setDefaultDatabase(holder);
        auto* made = new (PClassObject<zel_PropertyFormat>::Pointer()) zel_PropertyFormat();
        made->setName(zel_UcString(vc_wide(formatName.c_str()).c_str()));
        const bool added = m_elements->addFormat(made);
        db->setDefaultDatabase(previous);
        if (!added) {
            made->deleteObject();
            return;
        }
        format = m_elements->format(key);
        if (format != made && format)
            made->deleteObject();
        if (!format)
            format = made;
    }
    const std::wstring& imperialFormat = File::word(words, File::FORMATIMPERIAL);
    if (imperialFormat != L"0")
        format->setImperialFormat(zel_String(imperialFormat.c_str()));
    const std::wstring& metricFormat = File::word(words, File::FORMAT);
    if (metricFormat != L"0")
        format->setMetricFormat(zel_String(metricFormat.c_str()));
    format->setUcUnitImperial(zel_UcString(unitOf(File::word(words, File::UNITIMPERIAL)).c_str()));
    format->setUcUnit(zel_UcString(unitOf(File::word(words, File::UNIT)).c_str()));
    if (words.size() > 13) {
        std::wstring sheets;
        for (const std::wstring& sheet : File::splitWords(File::word(words, File::GROUP), L',')) {
            if (!sheets.empty())
                sheets += L",";
            sheets += sheet + L":" + std::to_wstring(m_counter++);
        }
        format->setSheets(zel_TokenString(vc_narrow(sheets.c_str()).c_str(), ","));
    }
}

void zel_DefinitionObjectReadCmd::readPropertyDefinition(const Words& words, bool withRule)
{
    const std::size_t n = words.size();
    const std::string name = vc_narrow(File::word(words, File::NAME).c_str());
    const std::wstring unit = unitOf(File::word(words, m_imperialPass ? File::UNITIMPERIAL : File::UNIT));
    const std::wstring mode = File::upper(File::word(words, File::UPDATE));
    const bool onlyDefinition = mode == L"ONLYDEF" || mode == L"ONLYDEF_HIDE";

    zel_PropertyObject* owner = m_current;
    zel_PropertyObject* remembered = m_current;
    if (onlyDefinition) {
        zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
        zel_PropertyObject* temporary =
            manager ? manager->createObjectOfClass(zel_UcString(m_name.c_str()), "zel_StructureObject") : nullptr;
        if (!temporary)
            return;
        temporary->setType(m_type.c_str());
        temporary->setObjectState(3);
        m_temporaries.push_back(temporary);
        owner = temporary;
    }

    bool hadProperty = false;
    {
        const zel_OwnedProperty existing(owner, zel_UcString(vc_wide(name.c_str()).c_str()));
        hadProperty = static_cast<bool>(existing);
    }

    std::unique_ptr<zel_Property> value(new zel_Property(name.c_str(), L"", owner));
    ow_PropertyDefinition* definition = value->definition();
    ow_PropertyDefinition* linkable = nullptr;
    if (dynamic_cast<zel_ConnectionPoint*>(owner)) {
        linkable = definition;
        if (linkable) {
            linkable->setAccessType(ow_PropertyAccessType::LINKABLE);
            linkable->setUcFormula(zel_UcString((L"*." + vc_wide(name.c_str())).c_str()));
        }
        zel_Property objectDefinition((name + "_OBJECTPROPDEF").c_str(), L"", owner);
        definition = objectDefinition.definition();
    }
    if (!definition) {
        if (onlyDefinition)
            m_current = remembered;
        return;
    }

    if (n > 12) {
        if (!unitOf(File::word(words, File::UNIT)).empty())
            definition->setDataType(ow_PropertyDataType::MAGNITUDE);
        else
            definition->setDataTypeName(zel_String(File::word(words, File::DATATYPE).c_str()));
    }
    if (linkable)
        linkable->setDataType(definition->dataType());
    const bool hidden = mode == L"HIDE" || mode == L"ONLYDEF_HIDE";
    definition->setHidden(hidden);
    if (linkable)
        linkable->setHidden(hidden);

    zel_Property holder(name.c_str(), File::word(words, File::DEFAULT).c_str(), owner);
    if (!unit.empty()) {
        definition->setUcUnit(zel_UcString(unit.c_str()));
        if (linkable)
            linkable->setUcUnit(zel_UcString(unit.c_str()));
        definition->setDataType(ow_PropertyDataType::MAGNITUDE);
    } else {
        definition->setUcUnit(zel_UcString(L""));
    }
    if (n > 9) {
        const std::vector<std::wstring> access = File::splitWords(File::word(words, File::PROPTYPE), L',');
        definition->setAccessTypeName(zel_String(File::upper(access.empty() ? L"" : access.front()).c_str()));
    }
    const std::wstring& formula = File::word(words, File::FORMULA);
    if (formula != L"0")
        definition->setUcFormula(zel_UcString(formula.c_str()));
    if (n > 16)
        definition->setRevisionProperty(File::word(words, File::REVISION) == L"YES");
    if (n > 5 && !File::word(words, File::MIN).empty())
        definition->setMinimum(numberOf(File::word(words, File::MIN), unit));
    if (n > 6 && !File::word(words, File::MAX).empty())
        definition->setMaximum(numberOf(File::word(words, File::MAX), unit));
    if (n > 7)
        definition->setStep(zel_TokenString(vc_narrow(File::word(words, File::STEP).c_str()).c_str(), ":"));

    readPropertyFormat(words);

    zel_Property& v = *value;
    v.setValue(holder.storedUcValue());
    const zel_UcString defaultValue(holder.value());
    // An empty DEFAULT stays empty: as a magnitude it would become 0.
    if (!unit.empty() && defaultValue.length() > 0) {
        if (v.hasFormulaPart())
            v.setValueText(defaultValue.asWChar());
        else
            v.setMagnitudeValue(zel_Magnitude(defaultValue, zel_UcString(unit.c_str())));
    } else {
        v.setValueText(defaultValue.asWChar());
    }

    if (withRule) {
        const std::wstring rule = File::ruleOf(words);
        definition->setRule(zel_String(rule.c_str()));
        if (!rule.empty())
            definition->setRuleControlled(true);
        else
            definition->setRuleIndependent(true);
        addPendingRule(rule, definition->objectType().asChar());
    } else {
        definition->setRule(zel_String(""));
        definition->setRuleControlled(false);
        definition->setRuleIndependent(false);
    }

    if (!onlyDefinition) {
        if ((!hadProperty && !linkable) || (hadProperty && definition->isDefaultProperty())) {
            const int access = v.accessType();
            const bool counter =
                access == ow_PropertyAccessType::COUNTABLE || access == ow_PropertyAccessType::COUNTANDFILL;
            definition->setStandardProperty(counter ? zel_UcString(L"") : v.storedUcValue(), true);
            if (!definition->standardProperty()) {
                const std::wstring text = L"ATTENTION: Failed to set standard property for property '" +
                                          vc_wide(definition->name().asChar()) + L"' at object type '" +
                                          vc_wide(definition->objectType().asChar()) + L"'";
                zel_DefinitionObjectReadCmd_cpp::showMessage(text);
            }
            if (!hadProperty && !linkable)
                definition->setDefaultProperty(true);
        }
    }

    const bool projectLike = !m_targetIsDefinition || m_likeProject;
    if (projectLike && m_resetExisting) {
        for (zel_PropertyObject* object : m_selected) {
            if (definition->isDefaultProperty())
                object->resetProperty(&v);
            else
                object->setProperty(&v, true);
        }
    }
    if (!hadProperty || (m_targetIsDefinition && !m_likeProject)) {
        if (!definition->isHiddenFor(owner))
            owner->setPropertyFrom(&v);
    }
    if (onlyDefinition) {
        definition->setDefaultProperty(false);
        m_current = remembered;
    }
}
