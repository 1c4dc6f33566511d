// The panel's logic, apart from any widget: what one refresh shows, and what
// a button click runs.
#ifndef KVE_PANDREL_AGENT_PANEL_H
#define KVE_PANDREL_AGENT_PANEL_H

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

class PrivilegedRunner;

// The commands the control script takes.
enum class AgentCommand : uint8_t { kStop, kStart, kRestart };

// "-stop", "-start" or "-restart".
const char* ControlScriptArgument(AgentCommand command);

// The placeholder of the version field. It is shown as is, never translated.
inline constexpr char kVersionNotAvailable[] = "N/A";

// What one refresh found about the agent.
struct AgentPanelState {
  pid_t processID = 0;                         // 0: no agent process
  bool stopButtonEnabled = true;               // false once the agent is known not to be installed
  std::optional<std::string> installLocation;  // none: shown as not installed
  std::string version = kVersionNotAvailable;

  bool IsRunning() const { return processID != 0; }
};

// Reads the process table, the install location and the version file. Never
// throws: a failure while reading the installation keeps what was found
// before it and leaves the rest at its default.
AgentPanelState ReadAgentPanelState();

// What the panel needs of its window.
class AgentPanelView {
 public:
  virtual void ShowAgentState(const AgentPanelState& state) = 0;
  // The command blocks the event loop until it is done, so the text must be
  // on screen when this returns.
  virtual void ShowCommandRunning(AgentCommand command) = 0;

 protected:
  ~AgentPanelView() = default;
};

class AgentPanel {
 public:
  AgentPanel(AgentPanelView& view, PrivilegedRunner& runner, std::string controlScriptPath);
  AgentPanel(const AgentPanel&) = delete;
  AgentPanel& operator=(const AgentPanel&) = delete;

  void Refresh();

  // Stops the agent when a process of it exists right now, starts it
  // otherwise; what the window last showed plays no part. Then refreshes.
  void StopOrStart();
  void Restart();

  // Runs the control script with administrator rights and argument; true
  // exactly when it succeeded.
  bool executeScriptSudo(const char* argument);

 private:
  void Run(AgentCommand command);

  AgentPanelView& view_;
  PrivilegedRunner& runner_;
  const std::string controlScriptPath_;
};

#endif
