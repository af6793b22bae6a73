#pragma once
// zel_CalculateLightCmd: sizes the lighting of a room with the outside
// lighting calculation program. The program ("radeno.exe" in the folder the
// configuration variable "RADENO_PATH" names) runs until the user closes it,
// at most "RADENO_TIMEOUT" seconds (3600 when unset); the user copies its
// result text to the clipboard, and the command creates one luminaire object
// per calculated luminaire under the room.
//
// The clipboard text comes from outside: it is taken only when it has the
// layout the program writes (lines of fewer than 1000 characters, a
// luminaire count from 0 to kMaxLuminaires, printable texts, finite
// numbers), otherwise it is refused whole and nothing is created.

#include "zel_Command.h"
#include "zel_Magnitude.h"
#include "zel_String.h"

#include <string>
#include <vector>

class zel_PropertyObject;

class zel_CalculateLightCmd : public zel_Command {
public:
    static constexpr int kMaxLuminaires = 1000;
    static constexpr int kDefaultTimeoutSeconds = 3600;

    zel_CalculateLightCmd() = default;
    explicit zel_CalculateLightCmd(zel_PropertyObject* room) : room(room) {}
    ~zel_CalculateLightCmd() noexcept override;

    int step() override;

    // The result text read into the values; false (values unchanged) when
    // it is refused.
    bool readResultText(const std::string& text);

    int count() const { return luminaireCount; }
    const zel_String& lamp() const { return lampType; }
    const zel_String& luminaire() const { return luminaireType; }
    const zel_Magnitude& roomIllumination() const { return illumination; }
    const zel_Magnitude& luminaireHeight() const { return height; }

private:
    void startProgram();
    void readResults();
    void createLuminaires();
    void setMagnitude(zel_PropertyObject* object, const wchar_t* name, const zel_Magnitude& value);
    void setText(zel_PropertyObject* object, const wchar_t* name, const zel_String& value);

    zel_PropertyObject* room = nullptr;
    int luminaireCount = 0;
    zel_String lampType;
    zel_String luminaireType;
    zel_Magnitude illuLum;
    zel_Magnitude length;
    zel_Magnitude width;
    zel_Magnitude height;
    zel_Magnitude effPower;
    zel_Magnitude illumination;
    // The program did not end within its time: its clipboard is not this
    // run's result.
    bool timedOut = false;
};
