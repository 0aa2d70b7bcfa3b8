// Entry point of the show; the window already exists (static initialisation).
#include "shell/demo_main.h"

int main() {
    return runDemo();
}
