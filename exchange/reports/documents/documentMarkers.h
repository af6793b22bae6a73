// The "$NAME$" markers of a template's text, collected as its keywords: the
// RTF and the Word engine feed their text to it one character at a time.
#pragma once

#include <string>

class documentMarkerCollector {
public:
    // A character of the shown text: a "$" opens or closes a marker.
    void take(wchar_t c)
    {
        if (c == L'$') {
            if (inMarker) {
                found += name;
                found += L'$';
                name.clear();
            }
            inMarker = !inMarker;
        } else if (inMarker) {
            name += c;
        }
    }
    // A character that belongs to a marker's name whatever it is (part of
    // an escape): never opens or closes one.
    void takeLiteral(wchar_t c)
    {
        if (inMarker)
            name += c;
    }
    // The closed markers' names, each followed by "$".
    const std::wstring& keywords() const { return found; }

private:
    std::wstring found;
    std::wstring name;
    bool inMarker = false;
};
