// Entry point of the show: its window first, then the whole run in it.
#include "shell/demo_main.h"

int main() {
    GLWindow window(showWidth, showHeight, showBits, true, showTitle);
    return runDemo(window);
}
