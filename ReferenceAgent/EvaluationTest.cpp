/*
 * Tests Evaluation only through its public calls. A 60-second pause after each item holds the
 * worker still, so a test can read the progress, the thread policies and the abandonment while
 * work is unfinished. Other cases run without a pause and check the results in item order, an
 * empty item list, and throwing checks that turn into error results while later items still run.
 * Every wait is bounded by kPatience, so a stalled worker fails a test and does not hang it.
 */
#include "Evaluation.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sched.h>

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// Upper bound for every wait here; a worker that never reaches its end fails the assertion after
// 20 seconds.
constexpr auto kPatience = std::chrono::seconds(20);

std::vector<ComplianceItem> Items(size_t count) {
  std::vector<ComplianceItem> items;
  for (size_t i = 0; i < count; ++i) {
    // Each item checks that "/" exists, which passes; the designators are I-0, I-1 and so on,
    // which lets results be matched to items by order.
    items.push_back({"I-" + std::to_string(i), "item", FileExistsCheck{"/"}});
  }
  return items;
}

// The scheduling policies of this process's threads, read from /proc.
std::set<int> ThreadPolicies() {
  std::set<int> policies;
  DIR* tasks = opendir("/proc/self/task");
  while (const dirent* entry = readdir(tasks)) {
    // Skips the "." and ".." entries of the task folder.
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(std::string("/proc/self/task/") + entry->d_name + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the parenthesised name; policy is field 41 of the line.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    // Numbering starts at 3 because the first field after the name is the third field of the line,
    // after the identifier and the name.
    for (int number = 3; fields >> field; ++number) {
      if (number == 41) policies.insert(std::stoi(field));
    }
  }
  closedir(tasks);
  return policies;
}

// Waits, without sleeping, for the first item of a paused evaluation.
void AwaitFirstItem(const Evaluation& evaluation) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // Percent leaves 0 only once the first item is counted; with a long pause the worker then holds
  // still.
  while (evaluation.Percent() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
}

TEST(EvaluationTest, PausedWorkReportsItsShareAndIsAbandonedAtOnce) {
  const auto started = std::chrono::steady_clock::now();
  {
    // The first item is done and the worker then sleeps 60 seconds, so one item of three gives a
    // share of 33.
    const Evaluation evaluation(Items(3), EvaluationSettings{false, 60000});
    AwaitFirstItem(evaluation);
    EXPECT_EQ(evaluation.Percent(), 33);
    EXPECT_FALSE(evaluation.Finished());
    EXPECT_TRUE(evaluation.Results().empty()) << "no results before the end";
  }
  // The bound of 30 s is below the 60 s pause, so passing shows that the destructor cut the pause
  // short.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30))
      << "the pause was waited out";
}

TEST(EvaluationTest, FinishesWithEveryResultInOrder) {
  const Evaluation evaluation(Items(3), EvaluationSettings{});
  ASSERT_TRUE(evaluation.WaitUntilFinished(kPatience));
  EXPECT_EQ(evaluation.Percent(), 100);
  const std::vector<TallicorResponseItem> results = evaluation.Results();
  ASSERT_EQ(results.size(), 3u);
  for (size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].designator, "I-" + std::to_string(i));
    EXPECT_EQ(results[i].result, "Pass");
  }

  // An empty list must still reach its end, with no results.
  const Evaluation empty({}, EvaluationSettings{});
  ASSERT_TRUE(empty.WaitUntilFinished(kPatience));
  EXPECT_TRUE(empty.Results().empty());
}

TEST(EvaluationTest, IdlePriorityAppliesToTheWorkerOnly) {
  // A thread already idle at this point would make the equality checks below meaningless.
  ASSERT_EQ(ThreadPolicies().count(SCHED_IDLE), 0u);
  {
    const Evaluation evaluation(Items(2), EvaluationSettings{true, 60000});
    AwaitFirstItem(evaluation);
    // While the worker pauses, the test's thread stays SCHED_OTHER and the worker is SCHED_IDLE.
    EXPECT_EQ(ThreadPolicies(), (std::set<int>{SCHED_OTHER, SCHED_IDLE}));
  }
  {
    const Evaluation evaluation(Items(2), EvaluationSettings{false, 60000});
    AwaitFirstItem(evaluation);
    EXPECT_EQ(ThreadPolicies(), std::set<int>{SCHED_OTHER});
  }
}

// Throws what the check's path names; passes the others.
CheckOutcome FaultyCheck(const ComplianceCheck& check, const std::atomic<bool>&) {
  const std::string& path = std::get<FileExistsCheck>(check).path;
  if (path == "/standard") throw std::runtime_error("broken");
  // An int, not a std::exception, exercises the branch that words an exception of unknown type.
  if (path == "/untyped") throw 42;
  return {Verdict::kPass, "fine"};
}

TEST(EvaluationTest, ACheckThatThrowsFailsItsItemAndTheRestGoOn) {
  std::vector<ComplianceItem> items;
  for (const char* path : {"/fine", "/standard", "/untyped", "/fine"}) {
    // The path is both the designator and the checked path, so FaultyCheck picks its behaviour
    // from it.
    items.push_back({path, "item", FileExistsCheck{path}});
  }
  EvaluationSettings settings;
  settings.evaluateCheck = FaultyCheck;
  const Evaluation evaluation(std::move(items), settings);
  ASSERT_TRUE(evaluation.WaitUntilFinished(kPatience));
  const std::vector<TallicorResponseItem> results = evaluation.Results();
  ASSERT_EQ(results.size(), 4u);
  const std::pair<const char*, const char*> expected[] = {
      {"Pass", "fine"},
      {"Error", "the check failed: broken"},
      {"Error", "the check failed: an exception of an unknown type"},
      {"Pass", "fine"}};
  for (size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(results[i].designator);
    EXPECT_EQ(results[i].result, expected[i].first);
    EXPECT_EQ(results[i].comment, expected[i].second);
  }
}

}  // namespace
