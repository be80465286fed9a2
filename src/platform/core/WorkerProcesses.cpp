/*
 * Forks children that each work through a fixed share of the jobs and send their answers back over
 * a pipe of their own, while the parent polls the pipes and files the answers by job index.
 * WorkerMain is the whole life of a child, and Drain cuts the bytes the parent received back into
 * answers. After the children are reaped, a last pass deals with the jobs that have neither an
 * answer nor a failure.
 */
#include "platform/core/WorkerProcesses.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace mtb {
namespace {

// One answer on the pipe: the job index and the text's length as decimal text, then the text.
bool WriteAll(int fd, const char* data, size_t size) {
  // write may take only part of the data, or be interrupted by a signal before taking any, so it
  // repeats until nothing is left.
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Takes every stride-th job starting at first, so no job has to be handed out: with 7 jobs and 3
// workers, worker 1 runs jobs 1 and 4.
[[noreturn]] void WorkerMain(int fd, int first, int stride, int jobs, const std::function<std::string(int)>& job) {
  for (int k = first; k < jobs; k += stride) {
    std::string text;
    int status = 0;
    try {
      text = job(k);
    } catch (const std::exception& e) {
      text = e.what();
      status = 1;
    } catch (...) {
      text = "unknown failure";
      status = 1;
    }
    const std::string header = std::to_string(k) + " " + std::to_string(status) + " " + std::to_string(text.size()) + "\n";
    if (!WriteAll(fd, header.data(), header.size()) || !WriteAll(fd, text.data(), text.size())) _exit(1);
  }
  close(fd);
  // _exit skips the exit handlers and static destructors copied from the parent, which must not
  // run a second time here.
  _exit(0);
}

struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::string buffer;
};

// Takes every whole answer off the front of a worker's buffer.
void Drain(Worker& worker, WorkerAnswers& out, int& done, int jobs, const std::function<void(int, int)>& progress) {
  for (;;) {
    const size_t end = worker.buffer.find('\n');
    if (end == std::string::npos) return;
    int k = -1, status = 0;
    size_t size = 0;
    if (std::sscanf(worker.buffer.c_str(), "%d %d %zu", &k, &status, &size) != 3 || k < 0 || k >= jobs) {
      worker.buffer.clear();
      return;
    }
    // The text is cut by its length, so it may hold newlines itself. For "3 0 5\nhello" end is 5
    // and 11 bytes are needed; with fewer, the rest is left to a later read.
    if (worker.buffer.size() < end + 1 + size) return;
    std::string text = worker.buffer.substr(end + 1, size);
    worker.buffer.erase(0, end + 1 + size);
    if (status == 0) out.answers[static_cast<size_t>(k)] = std::move(text);
    else out.failures[static_cast<size_t>(k)] = std::move(text);
    ++done;
    if (progress) progress(done, jobs);
  }
}

void RunHere(int jobs, const std::function<std::string(int)>& job, const std::function<void(int, int)>& progress,
             WorkerAnswers& out) {
  for (int k = 0; k < jobs; ++k) {
    try {
      out.answers[static_cast<size_t>(k)] = job(k);
    } catch (const std::exception& e) {
      out.failures[static_cast<size_t>(k)] = e.what();
    }
    if (progress) progress(k + 1, jobs);
  }
}

}  // namespace

WorkerAnswers RunInWorkerProcesses(int jobs, int workers, const std::function<std::string(int)>& job,
                                   const std::function<void(int, int)>& progress) {
  WorkerAnswers out;
  out.answers.resize(static_cast<size_t>(std::max(jobs, 0)));
  out.failures.resize(out.answers.size());
  if (jobs <= 0) return out;
  if (workers <= 1) {
    RunHere(jobs, job, progress, out);
    return out;
  }
  workers = std::min(workers, jobs);
  std::fflush(nullptr);  // nothing buffered is written twice by the children
  std::vector<Worker> pool;
  for (int w = 0; w < workers; ++w) {
    int fds[2];
    if (pipe(fds) != 0) break;
    const pid_t pid = fork();
    if (pid < 0) {
      close(fds[0]);
      close(fds[1]);
      break;
    }
    if (pid == 0) {
      close(fds[0]);
      for (const Worker& other : pool) close(other.fd);
      WorkerMain(fds[1], w, workers, jobs, job);
    }
    // The parent drops its writing end before the next fork: a copy left open here or in a later
    // child would keep read from reporting the end of this worker's output.
    close(fds[1]);
    pool.push_back({pid, fds[0], {}});
  }
  const int started = static_cast<int>(pool.size());
  if (started == 0) {
    // No process could be started (a platform without them, or none left): run them here.
    RunHere(jobs, job, progress, out);
    return out;
  }
  int done = 0;
  std::vector<pollfd> polls;
  for (;;) {
    polls.clear();
    for (const Worker& worker : pool)
      if (worker.fd >= 0) polls.push_back({worker.fd, POLLIN, 0});
    if (polls.empty()) break;
    if (poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (Worker& worker : pool) {
      if (worker.fd < 0) continue;
      bool ready = false;
      for (const pollfd& p : polls)
        if (p.fd == worker.fd && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0) ready = true;
      if (!ready) continue;
      char chunk[65536];
      const ssize_t n = read(worker.fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      // End of the pipe or a read error: this worker is finished with, and a half-received answer
      // stays unused in its buffer.
      if (n <= 0) {
        close(worker.fd);
        worker.fd = -1;
        continue;
      }
      worker.buffer.append(chunk, static_cast<size_t>(n));
      Drain(worker, out, done, jobs, progress);
    }
  }
  // Comes after the reading, since a child blocked on a full pipe could not exit. Reaping leaves
  // no zombies behind.
  for (const Worker& worker : pool) {
    int status = 0;
    waitpid(worker.pid, &status, 0);
  }
  for (int k = 0; k < jobs; ++k) {
    const size_t i = static_cast<size_t>(k);
    if (out.answers[i] || !out.failures[i].empty()) continue;
    // Forking stops at the first failure, so exactly workers 0 to started - 1 ran. With 3 wanted
    // and 2 started, jobs 2 and 5 give k % 3 == 2 and run here.
    if (k % workers < started) {
      out.failures[i] = "its worker process ended before answering";
      continue;
    }
    // Its worker could not be started: run it here.
    try {
      out.answers[i] = job(k);
    } catch (const std::exception& e) {
      out.failures[i] = e.what();
    }
    ++done;
    if (progress) progress(done, jobs);
  }
  return out;
}

}  // namespace mtb
