// Loaded into the game by bench_close_time (LD_PRELOAD): the game ends through _Exit only when a
// device thread did not let go by its close deadline, so each such end is noted in the file that
// ZINDRAV_BENCH_EXIT_NOTE names before the process goes.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>

extern "C" void _Exit(int status) noexcept {
    if (const char* path = std::getenv("ZINDRAV_BENCH_EXIT_NOTE")) {
        const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            constexpr char note[] = "abandoned\n";
            if (write(fd, note, sizeof note - 1) < 0) {
                // Nothing to be done: the count misses one.
            }
            close(fd);
        }
    }
    for (;;) syscall(SYS_exit_group, status);
}
