#pragma once

// Keeps the console messages that plant objects show through the error
// manager, for tests that check what the user is told.

#include "zel_ErrorManager.h"

#include <string>
#include <vector>

namespace managerstest {

class ConsoleCatcher : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { messages.emplace_back(text); }
    std::vector<std::wstring> messages;
};

}  // namespace managerstest
