#pragma once
// mi_DummyWindow: an empty host window that another user-interface
// implementation makes through the kit's class table and overrides.

#include "kit_Window.h"

class mi_DummyWindow : public VWindow {
    V_CLASS(mi_DummyWindow)
public:
    mi_DummyWindow() = default;
    ~mi_DummyWindow() override = default;

    // Nothing here.
    virtual void hostChanged() {}

protected:
    // The host the outside implementation gives it; none at first.
    void* m_host = nullptr;
};
