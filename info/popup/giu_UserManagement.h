#pragma once
// giu_UserManagement: which entries of the object popups the current user
// may use for an object. The menu rights are not part of the system yet
// (giu_UserManagement_standins.cpp): until they are, no entry is allowed.

class zel_PropertyObject;
class zel_UcString;

class giu_UserManagement {
public:
    explicit giu_UserManagement(zel_PropertyObject* object) : m_object(object) {}

    bool isMenuAllowed(const wchar_t* menuKey);

private:
    zel_PropertyObject* m_object;
};
