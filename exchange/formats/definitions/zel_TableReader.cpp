#include "zel_TableReader.h"

#include "PClass.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "ow_GlobalElements.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "zel_ErrorManager.h"
#include "zel_Magnitude.h"
#include "zel_ObjectTable.h"
#include "zel_Property.h"
#include "zel_PropertyDefinitionFile.h"
#include "zel_String.h"
#include "zel_TableLabel.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UnitElement.h"

#include <cwctype>

namespace zel_TableReader_cpp {

const std::wstring kNoField;

ow_GlobalElements* definitionElements()
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    ow_accessData* data = db ? db->accessData(db->definitionDbName()) : nullptr;
    return data ? data->globalElements : nullptr;
}

}  // namespace zel_TableReader_cpp

zel_TableReader::zel_TableReader(const vc_String& path)
    : zel_FileReader(zel_UcString(path.asWChar())), m_path(path.wstr())
{}

zel_TableReader::Words zel_TableReader::split(const std::wstring& line, wchar_t separator)
{
    return zel_PropertyDefinitionFile::splitWords(line, separator);
}

const std::wstring& zel_TableReader::field(const Words& words, std::size_t index)
{
    return index < words.size() ? words[index] : zel_TableReader_cpp::kNoField;
}

std::wstring zel_TableReader::baseNameOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.find(L'.'));
}

void zel_TableReader::read()
{
    if (!isOpen())
        return;
    m_elements = zel_TableReader_cpp::definitionElements();
    std::wstring line = readLine();
    if (line.empty() && eof())
        return;
    m_header = split(line);
    bool first = true;
    while (!eof()) {
        line = readLine();
        if (line.empty() && eof())
            break;
        if (first)
            readFirstDataLine(line);
        else
            readDataLine(line);
        first = false;
    }
}

void zel_TableReader::readFirstDataLine(const std::wstring& line)
{
    readDataLine(line);
}

void zel_TableReader::readDataLine(const std::wstring& line)
{
    if (!m_elements)
        return;
    const Words words = split(line);
    auto* label = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel();
    label->setName(zel_UcString(field(words, 0).c_str()));
    label->setTableProperties(zel_TokenString(vc_narrow(field(words, 1).c_str()).c_str(), ":"));
    if (!m_elements->addTableLabel(label))
        label->deleteObject();
}

void zel_UnitReader::readDataLine(const std::wstring& line)
{
    if (line.empty() || !m_elements)
        return;
    const Words words = split(line);
    auto* element = new (PClassObject<zel_UnitElement>::Pointer()) zel_UnitElement();
    element->setUcBaseUnit(zel_UcString(field(words, 0).c_str()));
    element->setUcCalcUnit(zel_UcString(field(words, 1).c_str()));
    element->setMulFactor(zel_Float(zel_UcString(field(words, 2).c_str()).asDouble()));
    element->setAddFactor(zel_Float(zel_UcString(field(words, 3).c_str()).asDouble()));
    if (!m_elements->addUnitElement(element))
        element->deleteObject();
}

void zel_TableLabelReader::readDataLine(const std::wstring& line)
{
    if (line.empty() || !m_elements)
        return;
    const Words words = split(line);
    std::wstring name = field(words, 0);
    if (vc_upper(name) == L"FILENAME")
        name = baseNameOf(path());
    const zel_TokenString columns(vc_narrow(field(words, 1).c_str()).c_str(), ":");
    if (zel_TableLabel* existing = m_elements->tableLabel(zel_UcString(name.c_str()))) {
        existing->setTableProperties(columns);
        return;
    }
    auto* label = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel();
    label->setName(zel_UcString(name.c_str()));
    label->setTableProperties(columns);
    if (!m_elements->addTableLabel(label))
        label->deleteObject();
}

zel_ArticleFileReader::zel_ArticleFileReader(const vc_String& path)
    : zel_TableReader(path), m_sheetName(baseNameOf(path.wstr()))
{}

void zel_ArticleFileReader::readFirstDataLine(const std::wstring& line)
{
    readDataLine(line);
}

void zel_ArticleFileReader::readDataLine(const std::wstring& line)
{
    const Words words = split(line);
    if (words.empty() || words[0].empty())
        return;
    auto* article = new (PClassObject<ow_Article>::Pointer())
        ow_Article(zel_UcString(L""), zel_String(vc_narrow(words[0].c_str()).c_str()));
    article->setObjectState(0);
    article->setPropertyText(vc_String(L"P_SHEET"), vc_String(m_sheetName), false);
    article->setPropertyText(vc_String(L"P_FAVOR"), vc_String(L""), false);
    std::size_t i = 1;
    while (i < words.size()) {
        const std::wstring& name = field(m_header, i);
        const zel_UcString ucName(name.c_str());
        zel_OwnedProperty value(article, ucName);
        if (!value) {
            article->setPropertyText(vc_String(name), vc_String(L""), false);
            value.reset(article->getProperty(ucName));
        }
        const std::wstring& text = words[i];
        ++i;
        const bool unitFollows = i < m_header.size() && vc_upper(m_header[i]).find(L"UNIT") != std::wstring::npos;
        if (value) {
            // An empty field with a unit column stays empty: as a magnitude
            // it would read as 0 and claim a value the file does not give.
            if (unitFollows && !text.empty())
                value->setMagnitudeValue(
                    zel_Magnitude(zel_UcString(text.c_str()), zel_UcString(field(words, i).c_str())));
            else
                value->setValue(text.c_str());
            article->setProperty(value.get(), false);
            value.reset();
        }
        if (unitFollows)
            ++i;
    }
    ow_Database* db = getDatabaseMgr()->getDatabase();
    ow_accessData* data = db ? db->accessDataOf(article) : nullptr;
    ow_ArticleManager* manager = data ? data->articleManager : nullptr;
    // An article the manager does not take (an equal one is listed) would
    // stay in the database unreachable: it goes again at once.
    if (!manager || !manager->insertArticle(article))
        article->deleteObject();
}

zel_ViewTableReader::zel_ViewTableReader(const vc_String& path) : zel_TableReader(path)
{
    ow_GlobalElements* elements = zel_TableReader_cpp::definitionElements();
    if (!elements)
        return;
    const zel_String name(kContainerName);
    try {
        m_container = elements->objectTable(name);
    } catch (const PError&) {
        m_container = nullptr;
    }
    if (m_container)
        return;
    try {
        auto* made = new (PClassObject<zel_ObjectTable>::Pointer()) zel_ObjectTable(name);
        if (elements->addObjectTable(made, false))
            m_container = elements->objectTable(name);
        else
            made->deleteObject();
    } catch (...) {
        reportCaughtException("UVTREAD.CXX", __LINE__);
        m_container = nullptr;
    }
}

void zel_ViewTableReader::readDataLine(const std::wstring& line)
{
    const Words words = split(line);
    if (field(words, 0) != L"DRAWING" || !m_container)
        return;
    const std::string key = vc_narrow(field(words, 1).c_str());
    if (!m_keysRead) {
        vc_Collection<zel_TokenString> stored;
        m_container->getLines(stored);
        for (std::uint32_t i = 0; i < stored.count(); ++i)
            if (zel_TokenString* entry = stored.at(i))
                m_keys.insert(entry->word(1).asChar());
        m_keysRead = true;
    }
    if (!m_keys.insert(key).second)
        return;
    m_container->addLine(new (PClassObject<zel_TokenString>::Pointer())
                             zel_TokenString(vc_narrow(line.c_str()).c_str(), ";"));
}
