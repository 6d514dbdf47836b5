#include "Application.h"

#include <malloc.h>

int main(int argc, char** argv) {
#ifdef M_ARENA_MAX
    // The few helper threads (pages unpacked, pictures read ahead, the checkpoint) share the
    // main heap: a heap of their own each would keep pages the program has finished with.
    mallopt(M_ARENA_MAX, 1);
#endif
    return runQinglan(argc, argv);
}
