#pragma once

// Runs a check in a second process (a reader of shared memory that another
// process made): the child runs `check` and ends with its result, the parent
// waits for it. -1 when the child could not be started or did not end normally.

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace ChildProcess {

inline int exitCodeOf(const std::function<int()>& check)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(check());
    if (child < 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace ChildProcess
