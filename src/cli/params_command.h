#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/backup_command.h"
#include "params/listing_format.h"
#include "params/parameter_listing.h"

namespace velkor::cli {

// The controller and the listing's form, as params and par diff take them.
struct ListingOptions : LineOptions {
  int address = 1;
  bool addressGiven = false;
  params::ListingFormat format = params::ListingFormat::Text;
};

// Takes --address or --format with its value into options: nullopt when the option is neither,
// an empty text when taken, else what is wrong with the value.
std::optional<std::string> takeListingOption(const std::string& option, const std::string& value,
                                             ListingOptions& options);

// The command line of `velkor-cli params`.
struct ParamsArguments : ListingOptions {};

std::string paramsUsage();
std::variant<ParamsArguments, UsageError> parseParamsArguments(
    const std::vector<std::string>& args);

// The selected controller's parameters as the monitor read them; nullopt when its security level
// keeps them from being read.
std::optional<params::ParameterListing> selectedListing(const monitor::MonitorState& state);
inline constexpr std::string_view kLockedParametersRefusal =
    "the controller's security level keeps its parameters from being read";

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
