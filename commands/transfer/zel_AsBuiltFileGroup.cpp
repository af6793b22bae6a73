#include "zel_AsBuiltFileGroup.h"

#include "zel_ObjectSorter.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

zel_AsBuiltFileGroup::zel_AsBuiltFileGroup(zel_PropertyObject* fileGroup)
{
    setGroup(fileGroup);
}

zel_AsBuiltFileGroup::~zel_AsBuiltFileGroup()
{
    m_members.clear();
}

zel_AsBuiltFileGroup::zel_AsBuiltFileGroup(const zel_AsBuiltFileGroup& other)
    : m_group(other.m_group), m_name(other.m_name), m_codesDiffer(other.m_codesDiffer), m_status(other.m_status)
{
    m_members.appendAll(other.m_members);
}

zel_AsBuiltFileGroup& zel_AsBuiltFileGroup::operator=(const zel_AsBuiltFileGroup& other)
{
    if (this != &other) {
        m_group = other.m_group;
        m_members.clear();
        m_members.appendAll(other.m_members);
        m_name = other.m_name;
        m_codesDiffer = other.m_codesDiffer;
        m_status = other.m_status;
    }
    return *this;
}

void zel_AsBuiltFileGroup::setGroup(zel_PropertyObject* fileGroup)
{
    m_group = fileGroup;
    load();
}

void zel_AsBuiltFileGroup::load()
{
    m_members.clear();
    m_codesDiffer = false;
    if (m_group == nullptr)
        return;
    m_name = m_group->getPropertyValue(L"P_name");
    m_group->collectSubObjectsBySpec(m_members, ow_LinkKind::STRUCTURE,
                                     zel_TokenString("CadDrawing;ZEL-RDOC;ZEL-REPO", ";"), zel_TokenString("", ";"));
    if (m_members.count() == 0)
        return;
    const vc_String first = m_members.at(0)->getPropertyValue(L"LFF_DOC_CODE");
    for (uint32_t i = 1; i < m_members.count(); ++i) {
        if (m_members.at(i)->getPropertyValue(L"LFF_DOC_CODE") != first) {
            m_codesDiffer = true;
            m_status = 1;
            break;
        }
    }
}

void zel_AsBuiltFileGroup::sortedDocuments(vc_Collection<zel_PropertyObject>& sorted) const
{
    sorted.clear();
    sorted.appendAll(m_members);
    zel_ObjectSorter sorter(zel_TokenString(
        m_codesDiffer ? "LFF_DOC_CODE;ASC;DRAW_COUNTER;ASC;CAD_SHEET;ASC" : "DRAW_COUNTER;ASC;CAD_SHEET;ASC", ";"));
    sorter.sort(sorted);
}

void zel_AsBuiltFileGroup::setGroupProperty(const wchar_t* name, const wchar_t* value)
{
    if (m_group != nullptr)
        m_group->setPropertyValue(vc_String(name), value);
}
