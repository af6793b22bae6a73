#pragma once
// ContactUtil: the rules by which a contact may be placed under a device: the device's lists of all and of
// free contacts, the entries that fit a contact, and the contact's own entry of name and connections.
//
// A contact's connections are its properties "CONNECTION_A", "CONNECTION_B", ... counted from A for as
// long as they exist. A contact list is a ":"-separated list of entries; an entry is a ","-separated list
// of words: the contact's name followed by its connection values.

#include <string>
#include <vector>

class zel_PropertyObject;

class ContactUtil {
public:
    // Whether a device contact may go under the major: true when the major's "ALL_CONTACTS" or
    // "DEVICE_CONTACTS" is missing or empty; false when a word of "DEVICE_CONTACTS" (its last word
    // excepted) is a word of "ALL_CONTACTS"; otherwise true.
    static bool acceptsDeviceContact(zel_PropertyObject* contact, zel_PropertyObject* major);
    // The entries of the free-contact list that fit the contact: every entry except the last one whose first
    // word is the contact's name (exact) and whose number of words is one more than the contact's number of
    // connections.
    static std::vector<std::wstring> fittingFreeContacts(zel_PropertyObject* contact, const std::wstring& freeList);
    // The contact's name followed by the values of its connections in letter order, joined by ",".
    static std::wstring contactEntry(zel_PropertyObject* contact);
    // Word 1 of the entry becomes the value of connection A, word 2 that of B, and so on.
    static void takeOverContactEntry(zel_PropertyObject* contact, const std::wstring& entry);
    // The number of connections of the contact.
    static int connectionCount(zel_PropertyObject* contact);
};
