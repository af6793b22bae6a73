#include "tmp_ActionObject.h"

#include "PLink.h"
#include "VEList.h"
#include "ow_CheckPrjManager.h"
#include "vc_Exception.h"
#include "zel_ErrorManager.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// The reports carry the check-out manager's unit and the line of each reading.
constexpr const char* kUnit = "owcheckprjmgr";
constexpr std::int32_t kLineKey = 159;
constexpr std::int32_t kLineName = 187;
constexpr std::int32_t kLineSubKey = 216;
constexpr std::int32_t kLineLinkFlag = 244;
constexpr std::int32_t kLineLinkType = 272;

// The manager's lists, reached as a derived class may.
struct Lists : ow_CheckPrjManager {
    static constexpr auto newObjects = &Lists::pNewObj;
    static constexpr auto deleted = &Lists::pDelObj;
    static constexpr auto majors = &Lists::pMajObj;
    static constexpr auto subs = &Lists::pSubObj;
    static constexpr auto linkTypes = &Lists::pLinkTyp;
    static constexpr auto changed = &Lists::pChgObj;
    static constexpr auto changeTexts = &Lists::pUcChgStr;
};

double idOf(const zel_PropertyObject* object)
{
    const std::uint64_t loid = static_cast<const PObject*>(object)->getloid();
    double id = 0.0;
    static_assert(sizeof loid == sizeof id);
    std::memcpy(&id, &loid, sizeof id);
    return id;
}

// A reading outside a list is a failure like any other.
std::size_t checked(std::int32_t index, std::size_t size)
{
    if (index < 0 || std::size_t(index) >= size)
        throw std::out_of_range("no such entry");
    return std::size_t(index);
}

template <class Read>
void readField(std::int32_t line, Read&& read)
{
    try {
        read();
    } catch (vc_Exception* e) {
        delete e;
        reportCaughtException(kUnit, line);
    } catch (...) {
        reportCaughtException(kUnit, line);
    }
}

}  // namespace

tmp_ActionObject::tmp_ActionObject(ow_CheckPrjManager* manager, std::int32_t kind, std::int32_t index)
    : m_kind(kind), m_index(index), m_manager(manager)
{
    const ow_CheckPrjManager& lists = *manager;

    if (kind == NEW_OBJECT) {
        try {
            const auto& links = lists.*Lists::newObjects;
            const PLink& link = links[checked(index, links.size())];
            if (!link.is_null())
                if (zel_PropertyObject* object = links[std::size_t(index)].get())
                    m_key = idOf(object);
        } catch (vc_Exception* e) {
            delete e;
            m_key = 0.0;
        } catch (...) {
            m_key = 0.0;
        }
    } else {
        readField(kLineKey, [&] {
            const VEList<o_double>& ids = kind == DELETED_OBJECT ? lists.*Lists::deleted
                                          : kind == LINK         ? lists.*Lists::majors
                                                                 : lists.*Lists::changed;
            if (kind == DELETED_OBJECT || kind == LINK || kind == CHANGE)
                m_key = ids.at(checked(index, ids.size()));
        });
    }

    if (kind == LINK)
        readField(kLineSubKey, [&] {
            const auto& ids = lists.*Lists::subs;
            m_subKey = ids.at(checked(index, ids.size()));
        });

    if (kind == CHANGE)
        readField(kLineName, [&] {
            const auto& texts = lists.*Lists::changeTexts;
            const PLink& link = texts[checked(index, texts.size())];
            zel_UcString text;
            if (!link.is_null())
                text = *texts[std::size_t(index)].get();
            const zel_UcTokenString words(text, zel_UcString(L"|"));
            m_name = zel_String(words.word(0).asWChar());
        });

    if (kind == LINK) {
        readField(kLineLinkFlag, [&] {
            const auto& types = lists.*Lists::linkTypes;
            m_linkFlag = types.at(checked(index, types.size())) <= 0 ? 1 : 0;
        });
        readField(kLineLinkType, [&] {
            const auto& types = lists.*Lists::linkTypes;
            m_linkType = std::abs(std::int32_t(types.at(checked(index, types.size()))));
        });
    }
}

zel_String& tmp_ActionObject::name(zel_String& name) const
{
    name = m_name;
    return name;
}
