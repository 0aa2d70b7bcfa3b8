// Catching the signals that ask a program to end: the one rule that the show
// and the capture program follow.
#pragma once

#include <initializer_list>

namespace platform {

// From now on `handler` runs for each of `signals` (interrupted system calls
// restart, no other signal is blocked while it runs), except for a signal
// that is ignored at the time of the call, as for a background job of a shell
// or under nohup: that choice of the program's starter stands.
void catchSignals(std::initializer_list<int> signals, void (*handler)(int));

} // namespace platform
