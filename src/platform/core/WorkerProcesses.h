#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mtb {

// Runs `jobs` independent jobs in up to `workers` child processes, each job in a process of its
// own memory, so engine state never crosses between jobs running at once. Job k's answer is the
// text `job(k)` returns; a job whose process died, or that threw, answers nullopt and `failure`
// says why. `progress(done, total)` runs in the calling process as answers arrive. With one
// worker, or where no process can be started, the jobs run in this process, one after another.
struct WorkerAnswers {
  std::vector<std::optional<std::string>> answers;  // by job index
  std::vector<std::string> failures;                // by job index; empty when it answered
};

WorkerAnswers RunInWorkerProcesses(int jobs, int workers, const std::function<std::string(int)>& job,
                                   const std::function<void(int, int)>& progress);

}  // namespace mtb
