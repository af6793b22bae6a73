// STAND-IN: the assembly constructor's rule selection and docking, as far as the plant objects' assembly
// rules need them. The assembly constructor builds both (and the placing of the members by the rule's
// offsets); this file goes then.

#include "owu_Constructor.h"

#include "ow_GraphicEntry.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_XObjectGraphic.h"

#include <string>

namespace {

struct EntryKey : ow_GraphicEntry {
    using ow_GraphicEntry::pGraphicKey;
};
struct KeyFields : zel_GraphicKey {
    using zel_GraphicKey::pReal;
    using zel_GraphicKey::pViewType;
};

std::wstring widen(const char* text)
{
    return vc_String(text).asWChar();
}

}  // namespace

bool owu_Constructor::takeAssemblyRules(owu_Constructor& rules, zel_XObjectGraphic* graphic, const vc_String& ruleText)
{
    zel_ObjectWithGraphic* owner = graphic ? graphic->graphicObject() : nullptr;
    ow_GraphicEntry* entry = graphic ? graphic->graphicEntry() : nullptr;
    if (!owner || !entry || owner->getPropertyValue(L"ASSEMBLY_ID").isEmpty())
        return false;
    zel_GraphicKey& key = entry->*(&EntryKey::pGraphicKey);
    static const char* const realities[] = {"3D", "2D", "SYMBOL", "TEXT", "LAYOUT"};
    const int real = key.*(&KeyFields::pReal);
    const std::wstring reality = widen(real >= 0 && real <= 4 ? realities[real] : "");
    const std::wstring viewType = widen((key.*(&KeyFields::pViewType)).asChar());
    const vc_TokenString ruleList(ruleText, vc_String(L"|"));
    for (int i = 0; i < ruleList.wordNumber(); ++i) {
        const vc_TokenString words(ruleList.word(i), vc_String(L"*"));
        if (reality == words.word(0).asWChar() && viewType == words.word(1).asWChar() && !words.word(2).isEmpty()) {
            rules.append(graphic);
            return true;
        }
    }
    return false;
}

int owu_Constructor::dockAssemblyMembers(owu_Constructor& rules, zel_XObjectGraphic* graphic,
                                         vc_Collection<zel_XObjectGraphic>& members, const vc_String&)
{
    if (!graphic || members.count() == 0 || rules.count() == 0)
        return 0;
    for (std::uint32_t i = 0; i < members.count(); ++i)
        rules.append(members.at(i));
    return 1;
}
