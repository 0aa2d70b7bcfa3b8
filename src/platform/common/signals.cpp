// The rule for catching the signals that end a program; see signals.h.
#include "platform/signals.h"

#include <csignal>

namespace platform {

void catchSignals(std::initializer_list<int> signals, void (*handler)(int)) {
    for (int signalNumber : signals) {
        struct sigaction previous {};
        sigaction(signalNumber, nullptr, &previous);
        if (previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(signalNumber, &action, nullptr);
    }
}

} // namespace platform
