#pragma once
// ow_LogiContainer: a logistic container.

#include "PLink.h"
#include "ow_NamedContainer.h"

class zel_PropertyObject;
class zel_TokenString;
template <class T>
class vc_Collection;

class ow_LogiContainer : public ow_NamedContainer {
public:
    // An empty container without a check object.
    ow_LogiContainer();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_LogiContainer(_V_ACT* act);
    ow_LogiContainer(const ow_LogiContainer&) = delete;
    ow_LogiContainer& operator=(const ow_LogiContainer&) = delete;
    // Deletes the error entries, which belong to the container.
    ~ow_LogiContainer() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

    // --- the check result (ow_NamedContainer_objects.cpp) ---
    zel_PropertyObject* checkObject() const;
    void setCheckObject(zel_PropertyObject* object);
    // Appends the error entry (a persistent token string the container then owns).
    void addError(zel_TokenString* entry);
    void collectErrors(vc_Collection<zel_TokenString>& entries);
    // Deletes every error entry, last first.
    void clearErrors();
    // Whether the check object belongs to the global context's current
    // project; false without a current project or a check object.
    bool isCheckObjectInCurrentProject();

protected:
    // The object the container's check belongs to.
    Link<zel_PropertyObject> m_pCheckObject;
    // Error entries, one token string each.
    LinkVstr<zel_TokenString> m_pTokErrorList;

private:
    // Deletes every error entry, last first, passing over (and reporting)
    // one that cannot be read.
    void dropErrorEntries();
};

template <>
PClass* PClassObject<ow_LogiContainer>::Pointer();
