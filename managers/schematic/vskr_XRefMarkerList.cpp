#include "vskr_XRefMarkerList.h"

#include "vc_Action.h"
#include "vc_String.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_UpdateManager.h"

vskr_XRefMarkerList::vskr_XRefMarkerList() = default;

vskr_XRefMarkerList::~vskr_XRefMarkerList()
{
    m_keys.clearAndDestroy();
    reset();
}

vskr_XRefMarkerList* vskr_XRefMarkerList::attach()
{
    zel_UpdateManager::instance()->addObserver(this, &vskr_XRefMarkerList::onUpdate, nullptr, nullptr, nullptr,
                                               nullptr);
    m_registered = true;
    m_loaded = 0;
    m_sorted = 0;
    return this;
}

void vskr_XRefMarkerList::detach()
{
    m_loaded = 0;
    m_sorted = 0;
    m_keys.clearAndDestroy();
    clear();
    reset();
}

void vskr_XRefMarkerList::reset()
{
    if (m_registered) {
        zel_UpdateManager::instance()->removeObserver(this);
        m_registered = false;
    }
    clear();
    m_keys.clearAndDestroy();
    m_loaded = 0;
    m_sorted = 0;
}

bool vskr_XRefMarkerList::onUpdate(void* context, const vc_Collection<vc_LinkAction>& links,
                                   const vc_Collection<vc_ChangeAction>& changes,
                                   const vc_Collection<vc_Action>& created,
                                   const vc_Collection<vc_DeleteAction>& deletes)
{
    if (!context)
        return false;
    return static_cast<vskr_XRefMarkerList*>(context)->handleUpdate(links, changes, created, deletes);
}

bool vskr_XRefMarkerList::handleUpdate(const vc_Collection<vc_LinkAction>&, const vc_Collection<vc_ChangeAction>&,
                                       const vc_Collection<vc_Action>&, const vc_Collection<vc_DeleteAction>&)
{
    return true;
}
