// The first call of each function of the program, in order, for
// tools/codeorder/order.py. Linked into the program by a build configured
// with -DAPP_RECORD_CALLS=ON, whose code calls __cyg_profile_func_enter at
// every function's entry (-finstrument-functions).
//
// With APP_CALLS_DIR set, each process writes <program>-<pid>.calls there:
// a count, then the offset of each function from the program's start, in
// the order of their first calls. The file is mapped shared, so a process
// that is killed leaves what it recorded. Without it, nothing is recorded.

#define _GNU_SOURCE
#include <fcntl.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

extern char __executable_start;
extern char etext;

#define NO_HOOK __attribute__((no_instrument_function))

enum { Unknown, Recording, Off, Starting };
#define SLOTS   (1u << 21)
#define ENTRIES (1u << 20)

static _Atomic uintptr_t seen[SLOTS];
static uint64_t *calls; // calls[0]: the count; then the offsets
static _Atomic int state = Unknown;

NO_HOOK static void start(void)
{
    int expected = Unknown;
    if (!atomic_compare_exchange_strong(&state, &expected, Starting))
        return;
    const char *dir = getenv("APP_CALLS_DIR");
    char exe[256] = "program";
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = 0;
        memmove(exe, strrchr(exe, '/') ? strrchr(exe, '/') + 1 : exe, strlen(exe) + 1);
    }
    char path[1024];
    int fd = -1;
    if (dir && snprintf(path, sizeof path, "%s/%s-%d.calls", dir, exe, (int)getpid()) < (int)sizeof path)
        fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ftruncate(fd, (ENTRIES + 1) * sizeof(uint64_t)) != 0) {
        if (fd >= 0)
            close(fd);
        atomic_store(&state, Off);
        return;
    }
    void *mapped = mmap(NULL, (ENTRIES + 1) * sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED) {
        atomic_store(&state, Off);
        return;
    }
    calls = mapped;
    atomic_store(&state, Recording);
}

NO_HOOK void __cyg_profile_func_enter(void *function, void *caller)
{
    (void)caller;
    int s = atomic_load_explicit(&state, memory_order_acquire);
    if (s == Unknown) {
        start();
        s = atomic_load_explicit(&state, memory_order_acquire);
    }
    if (s != Recording)
        return;
    const uintptr_t at = (uintptr_t)function;
    if (at < (uintptr_t)&__executable_start || at >= (uintptr_t)&etext)
        return; // a shared library's
    uint32_t slot = (uint32_t)((at * 0x9E3779B97F4A7C15ull) >> 43) & (SLOTS - 1);
    for (;;) {
        uintptr_t there = atomic_load_explicit(&seen[slot], memory_order_relaxed);
        if (there == at)
            return;
        if (there == 0) {
            if (atomic_compare_exchange_strong(&seen[slot], &there, at)) {
                const uint64_t i = __atomic_fetch_add(&calls[0], 1, __ATOMIC_RELAXED);
                if (i < ENTRIES)
                    calls[i + 1] = at - (uintptr_t)&__executable_start;
                return;
            }
            if (there == at)
                return;
            continue; // another function took the slot meanwhile
        }
        slot = (slot + 1) & (SLOTS - 1);
    }
}

NO_HOOK void __cyg_profile_func_exit(void *function, void *caller)
{
    (void)function;
    (void)caller;
}
