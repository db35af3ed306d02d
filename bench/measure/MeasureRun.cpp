// Runs a program to its end and prints its wall time and peak memory:
//
//   bench_measure_run PROGRAM [ARG]...
//   -> the program's own output, then "measured <wall ms> <ru_maxrss KiB> <exit status>"
//
// The start-up benchmark starts both of its programs through this small process. Linux
// counts the memory of the process that called exec in the child's ru_maxrss, so a child
// spawned straight from the benchmark (tens of MiB, with its devserver) would carry the
// benchmark's size in its peak; spawned from here it carries this program's few pages.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fputs("usage: bench_measure_run PROGRAM [ARG]...\n", stderr);
        return 2;
    }
    timespec t0{}, t1{};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    if (pid < 0)
        return 1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return 1;
    clock_gettime(CLOCK_MONOTONIC, &t1);
    const double ms = double(t1.tv_sec - t0.tv_sec) * 1e3 + double(t1.tv_nsec - t0.tv_nsec) / 1e6;
    std::fflush(stdout);
    std::printf("measured %.3f %ld %d\n", ms, long(usage.ru_maxrss), WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}
