#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace skyfare::test {

struct ProcessResult {
  int exitCode = -1;   // -1 when the process did not exit normally
  std::string output;  // stdout and stderr together
};

/// Runs `program` with `args` and the current environment changed by `env` ("NAME=value" sets,
/// a bare "NAME" removes), with its output collected in `outputFile`. Waits for it to end.
/// `inChild`, when set, runs in the new process just before the program starts (to drop to
/// another user, say); it returns false to give up with exit code 127.
inline ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                                const std::vector<std::string>& env, const std::string& outputFile,
                                const std::function<bool()>& inChild = {}) {
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    bool changed = false;
    for (const std::string& change : env) changed = changed || change.substr(0, change.find('=')) == name;
    if (!changed) envStrings.push_back(entry);
  }
  for (const std::string& change : env)
    if (change.find('=') != std::string::npos) envStrings.push_back(change);
  std::vector<char*> envp;
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  ProcessResult result;
  pid_t pid = 0;
  if (inChild) {
    const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) {
      result.output = "cannot open " + outputFile;
      return result;
    }
    std::fflush(nullptr);
    pid = fork();
    if (pid == 0) {
      dup2(out, 1);
      dup2(out, 2);
      close(out);
      if (inChild()) execve(program.c_str(), argv.data(), envp.data());
      _exit(127);
    }
    close(out);
  } else {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) pid = -1;
  }
  if (pid < 0) {
    result.output = "cannot start " + program;
    return result;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  std::ifstream in(outputFile);
  std::stringstream text;
  text << in.rdbuf();
  result.output = text.str();
  return result;
}

}  // namespace skyfare::test
