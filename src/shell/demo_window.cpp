// Definition of the global window. Alone in its file so that programs that
// never name demoWindow (the unit tests) do not link it and get no window.
#include "shell/demo_window.h"

GLWindow demoWindow(1024, 768, 32, true, "Moravelle VII");
