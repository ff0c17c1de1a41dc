#pragma once

#include <string>
#include <variant>
#include <vector>

#include "cli/backup_command.h"
#include "params/listing_format.h"

namespace velkor::cli {

// The command line of `velkor-cli params`.
struct ParamsArguments : LineOptions {
  int address = 1;
  params::ListingFormat format = params::ListingFormat::Text;
};

std::string paramsUsage();
std::variant<ParamsArguments, UsageError> parseParamsArguments(
    const std::vector<std::string>& args);

// Prints a text made of lines, one call a line.
void printLines(const std::string& text, const SetTransferRun::Print& print);

// velkor-cli params: the controller identified and its parameter block read as the monitor
// reads it, then every parameter listed with the value the panel shows.
class ParamsRun : public SetTransferRun {
 public:
  ParamsRun(comm::SerialPort& port, const comm::Clock& clock, comm::Framing framing,
            const ParamsArguments& args, Print out, Print err, Done done);

 protected:
  void controllerReady() override;
  std::string_view jobName() const override { return "read"; }
  void finished() override {}

 private:
  ParamsArguments m_args;
};

}  // namespace velkor::cli
