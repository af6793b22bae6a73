#include "zel_ListProperty.h"

#include "vc_Collection.h"
#include "zel_PropertyObject.h"

zel_ListProperty::~zel_ListProperty()
{
    if (!m_list)
        return;
    if (m_ownsObjects)
        m_list->clearAndDestroy();
    delete m_list;
}

void zel_ListProperty::setValueList(const vc_Collection<zel_PropertyObject>& objects)
{
    if (!m_list)
        m_list = new vc_Collection<zel_PropertyObject>();
    *m_list = objects;
}
