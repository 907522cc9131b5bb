#pragma once
// Runs `check` in a child process as a user who does not own the test's files (root writes
// anything), and gives its exit code.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace sw::test {

inline int asAnotherUser(const std::function<int()>& check) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    _exit(check());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

}  // namespace sw::test
