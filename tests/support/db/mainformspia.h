#pragma once
// The main window as the routines under test see it: it keeps every message
// sent to it, in order.
#include <array>
#include <vector>

#include "framework/mainform.h"

struct MainFormSpia : TMainForm {
    using Ricevuto = std::array<int, 3>;  // message, wParam, lParam
    std::vector<Ricevuto> ricevuti;
    int Messaggio(int Msg, int wParam, int lParam) override
    {
        ricevuti.push_back({Msg, wParam, lParam});
        return 0;
    }
};
