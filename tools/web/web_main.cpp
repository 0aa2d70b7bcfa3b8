// Entry point of the show in a web page: the page has made its canvas and
// files ready, and the show runs on the web backend as it runs on the desktop,
// full screen being the page's own (its button, a double click).
#include "shell/demo_main.h"

int main() {
    GLWindow window(designWidth, designHeight, showBits, true, showTitle);
    return runDemo(window);
}
