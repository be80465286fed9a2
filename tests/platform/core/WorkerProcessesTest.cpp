#include <gtest/gtest.h>

#include <unistd.h>

#include <stdexcept>

#include "platform/core/WorkerProcesses.h"

namespace mtb {
namespace {

// Each job's answer comes back under its own index, from whichever worker ran it, and the
// progress counts every answer once.
TEST(WorkerProcessesTest, AnswersArriveByJobIndexFromEveryWorker) {
  for (int workers : {1, 3}) {
    SCOPED_TRACE(workers);
    std::vector<int> progress;
    const WorkerAnswers out = RunInWorkerProcesses(
        10, workers, [](int k) { return std::string(static_cast<size_t>(k) * 1000, 'x') + std::to_string(k); },
        [&](int done, int total) {
          EXPECT_EQ(total, 10);
          progress.push_back(done);
        });
    ASSERT_EQ(out.answers.size(), 10u);
    for (int k = 0; k < 10; ++k) {
      ASSERT_TRUE(out.answers[static_cast<size_t>(k)]) << k;
      EXPECT_EQ(out.answers[static_cast<size_t>(k)]->size(), static_cast<size_t>(k) * 1000 + std::to_string(k).size());
      EXPECT_EQ(out.answers[static_cast<size_t>(k)]->substr(static_cast<size_t>(k) * 1000), std::to_string(k));
    }
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  }
}

// A job that throws, or whose process dies, never passes for one that answered.
TEST(WorkerProcessesTest, AFailedJobSaysSoAndTheOthersStillAnswer) {
  const WorkerAnswers out = RunInWorkerProcesses(
      6, 2,
      [](int k) -> std::string {
        if (k == 2) throw std::runtime_error("level 3 cannot be played");
        if (k == 5) _exit(3);
        return "ok " + std::to_string(k);
      },
      nullptr);
  EXPECT_FALSE(out.answers[2]);
  EXPECT_EQ(out.failures[2], "level 3 cannot be played");
  EXPECT_FALSE(out.answers[5]);
  EXPECT_FALSE(out.failures[5].empty());
  for (int k : {0, 1, 3}) EXPECT_EQ(out.answers[static_cast<size_t>(k)].value_or(""), "ok " + std::to_string(k));
}

}  // namespace
}  // namespace mtb
