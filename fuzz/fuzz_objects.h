#pragma once
// Reads every object of a database through a session, as the program would:
// each object of the test schema activated, every attribute and every link
// followed. A damaged object or link must raise the binding's error, never
// read out of bounds.

#include "PClass.h"
#include "PError.h"
#include "PQuery.h"
#include "VSession.h"
#include "fuzz_support.h"
#include "odb_fixture.h"

#include <functional>
#include <memory>
#include <string>

namespace fuzz {

inline void tolerate(const std::function<void()>& read)
{
    try {
        read();
    } catch (const PError&) {
    }
}

template <class T>
void forEachObject(const std::string& database, const std::function<void(T*)>& visit)
{
    PLinkVstr found;
    tolerate([&] { found = PClassObject<T>::Pointer()->select(database.c_str(), 1, PPredicate()); });
    for (std::size_t i = 0; i < found.size(); ++i)
        tolerate([&] { visit(Link<T>(found[i]).get()); });
}

inline void readEveryObject(const std::string& database)
{
    std::unique_ptr<VSession> session;
    try {
        session = std::make_unique<VSession>("fuzz", database.c_str(), "VOSKARE", 0x800000, 0, nullptr);
    } catch (const PError&) {
        return;
    }
    long sum = 0;
    forEachObject<tst_Root>(database, [&](tst_Root* r) {
        sum += long(r->p4) + r->pChar + r->pU1 + r->p2 + r->pU2 + (r->pD > 0);
        sum += long(std::string(r->pName.text()).size());
        for (std::size_t k = 0; k < r->pNumbers.size(); ++k)
            sum += r->pNumbers[k];
        tolerate([&] { sum += r->pOther.get() != nullptr; });
        for (std::size_t k = 0; k < r->pList.size(); ++k)
            tolerate([&] { sum += r->pList[k].get() != nullptr; });
        tolerate([&] { sum += r->pParent.get() != nullptr; });
        for (std::size_t k = 0; k < r->pPeers.size(); ++k)
            tolerate([&] { sum += r->pPeers.relative(k) != nullptr; });
        if (auto* d = PLink(r).as<tst_Derived>())
            sum += d->pExtra + long(std::string(d->pNote.text()).size());
    });
    forEachObject<tst_Node>(database, [&](tst_Node* n) {
        sum += long(std::string(n->pLabel.text()).size());
        for (std::size_t k = 0; k < n->pChildren.size(); ++k)
            tolerate([&] { sum += n->pChildren.relative(k) != nullptr; });
        tolerate([&] { sum += n->pPartner.get() != nullptr; });
    });
    forEachObject<tst_Holder>(database, [&](tst_Holder* h) {
        tolerate([&] { sum += h->pChild.get() != nullptr; });
        sum += long(std::string(h->pTag.text()).size());
    });
    tolerate([&] { session.reset(); });
    // What was read is used, so that no read is left out.
    fuzz::require(sum != -0x7EADBEEFL, "an impossible sum");
}

}  // namespace fuzz
