/* SPDX-License-Identifier: MIT */
/* An LD_PRELOAD shim that logs every variable its program looks up by getenv
 * or secure_getenv (the program's own calls, its libraries' and the C++
 * runtime's) to the file FRACLIT_GETENV_LOG names, one name a line, then
 * gives what the C library would. It finds the log's name by walking environ
 * itself, so it logs no lookup of its own. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stddef.h>
#include <string.h>
#include <unistd.h>

extern char** environ;

typedef char* (*lookup_function)(const char*);

static const char* log_path(void) {
    static const char key[] = "FRACLIT_GETENV_LOG=";
    for (char** entry = environ; entry != NULL && *entry != NULL; ++entry) {
        if (strncmp(*entry, key, sizeof key - 1) == 0) {
            return *entry + sizeof key - 1;
        }
    }
    return NULL;
}

static void log_lookup(const char* name) {
    const char* path = log_path();
    if (path == NULL) {
        return;
    }
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (fd < 0) {
        return;
    }
    const size_t length = name != NULL ? strlen(name) : 0;
    if (length > 0 && write(fd, name, length) < 0) {
        /* nothing to do: the log is best effort, the test reads what came */
    }
    if (write(fd, "\n", 1) < 0) {
        /* as above */
    }
    close(fd);
}

static char* real_lookup(const char* symbol, const char* name) {
    /* dlsym gives an object pointer; its bytes are the function's address. */
    void* const address = dlsym(RTLD_NEXT, symbol);
    if (address == NULL) {
        return NULL;
    }
    lookup_function real;
    memcpy(&real, &address, sizeof real);
    return real(name);
}

char* getenv(const char* name) {
    log_lookup(name);
    return real_lookup("getenv", name);
}

char* secure_getenv(const char* name) {
    log_lookup(name);
    return real_lookup("secure_getenv", name);
}
