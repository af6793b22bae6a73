#pragma once
// The root of the system's non-persistent service classes (file readers and
// writers, managers, commands). Its one virtual operation is the destructor, so
// that an owner can delete any service through this base.

class zel_UcString;

class zel_Object {
public:
    zel_Object() = default;
    zel_Object(const zel_Object&) {}
    zel_Object& operator=(const zel_Object&) { return *this; }
    virtual ~zel_Object();

    // Hands the text to the registered error manager's report (one line in the
    // error file); nothing happens when no manager is registered.
    static void reportError(const zel_UcString& text);
    // Hands the text to the registered error manager's message output; nothing
    // happens when no manager is registered.
    static void showMessage(const zel_UcString& text);
};
