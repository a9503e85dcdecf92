/* SPDX-License-Identifier: MIT */
/* An LD_PRELOAD shim under which the heap refuses every allocation from the
 * moment main starts: malloc, calloc and realloc give NULL (and set ENOMEM)
 * from main's first statement on, the C library's own calls included, while
 * the loader and the start-up code before main get their memory as usual.
 *
 * It steps in at __libc_start_main (glibc), which hands main the arguments:
 * the shim hands it a main of its own, which turns the refusal on and calls
 * the program's. The real allocator is glibc's __libc_malloc family, so the
 * shim needs no dlsym of malloc. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stddef.h>
#include <string.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);

typedef int (*main_function)(int, char**, char**);
typedef int (*start_function)(main_function, int, char**, void (*)(void), void (*)(void),
                              void (*)(void), void*);

static int refusing = 0;
static main_function program_main = NULL;

static void* refused(void) {
    errno = ENOMEM;
    return NULL;
}

void* malloc(size_t size) {
    return refusing ? refused() : __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    return refusing ? refused() : __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
    return refusing ? refused() : __libc_realloc(block, size);
}

static int refusing_main(int argc, char** argv, char** environment) {
    refusing = 1;
    return program_main(argc, argv, environment);
}

int __libc_start_main(main_function program, int argc, char** argv, void (*init)(void),
                      void (*fini)(void), void (*loader_fini)(void), void* stack_end) {
    /* ISO C has no cast from an object pointer to a function pointer. */
    void* found = dlsym(RTLD_NEXT, "__libc_start_main");
    start_function start;
    memcpy(&start, &found, sizeof start);
    program_main = program;
    return start(refusing_main, argc, argv, init, fini, loader_fini, stack_end);
}
