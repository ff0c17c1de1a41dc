#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/backup_command.h"
#include "cli/params_command.h"

namespace velkor::cli {

// The command line of `velkor-cli par show|diff`.
struct ParArguments : ListingOptions {
  enum class Action { Show, Diff } action = Action::Show;
  std::vector<std::filesystem::path> files;  // one to show; two, or one and --port, to compare
};

std::string parUsage();
std::variant<ParArguments, UsageError> parseParArguments(const std::vector<std::string>& args);

// par show, and par diff of two files: no line is used. Exit status: show 0, or 1 for a file
// that is refused; diff 0 equal, 1 different, 2 when a file is refused.
int runParFiles(const ParArguments& args, const SetTransferRun::Print& out,
                const SetTransferRun::Print& err);

// par diff FILE --port: the file against the controller at the address, read as the monitor
// reads it. Exit status 0 equal, 1 different, 2 for any error.
class ParDiffRun : public SetTransferRun {
 public:
  ParDiffRun(comm::SerialPort& port, const comm::Clock& clock, comm::Framing framing,
             const ParArguments& args, Print out, Print err, Done done);

 protected:
  bool precheck() override;
  void controllerReady() override;
  std::string_view jobName() const override { return "compare"; }
  void finished() override {}

 private:
  using Outcome = std::shared_ptr<std::optional<int>>;
  ParDiffRun(comm::SerialPort& port, const comm::Clock& clock, comm::Framing framing,
             const ParArguments& args, Print out, Print err, Done done, Outcome outcome);

  ParArguments m_args;
  Outcome m_outcome;  // the comparison's exit status; a run ended without one ended in error
  monitor::ParameterSet m_set;
};

}  // namespace velkor::cli
