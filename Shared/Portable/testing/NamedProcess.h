// A child process under a short command name of the test's choosing, for
// tests of code that looks processes up by name.
//
//   NamedProcess agent("KVEAgent");
//   EXPECT_EQ(FindSomethingByName("KVEAgent"), agent.ID());
//   agent.EndAndReap();   // gone from the process table from here on
#ifndef KVE_TESTING_NAMED_PROCESS_H
#define KVE_TESTING_NAMED_PROCESS_H

#include <sys/types.h>

#include <string>

class NamedProcess {
 public:
  // Returns once the child carries name (the kernel keeps at most 15 bytes
  // of it). The child waits, doing nothing, until it is ended.
  explicit NamedProcess(const std::string& name);
  NamedProcess(const NamedProcess&) = delete;
  NamedProcess& operator=(const NamedProcess&) = delete;
  ~NamedProcess();

  pid_t ID() const { return id_; }

  // Ends the child and waits for it; a no-op once done.
  void EndAndReap();

 private:
  pid_t id_ = -1;
  int hold_ = -1;  // the write end of the child's input, never written
};

#endif
