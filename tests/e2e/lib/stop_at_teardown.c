/* Preloaded into the show by tests (LD_PRELOAD): the show stops itself
   (SIGSTOP) when its teardown starts deleting the GL context, so that a test
   can act while the show is shutting down, then let it go on with SIGCONT. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>

void SDL_GL_DeleteContext(void* context) {
    raise(SIGSTOP);
    void (*deleteContext)(void*) = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_DeleteContext");
    deleteContext(context);
}
