// The show's one window, constructed by static initialisation before runDemo
// and destroyed by static destruction after it.
#pragma once

#include "shell/gl_window.h"

// 1024 x 768, 32 bits per pixel, full screen, titled "Moravelle VII".
extern GLWindow demoWindow;
