/*
 * Holds the pieces shared by the listing commands, along with the `params` command itself.
 * takeListingOption parses --address and --format, printLines splits formatted text into printed
 * lines, and selectedListing builds a listing from the selected slot's registers. ParamsRun uses
 * these three once SetTransferRun reports the controller ready: it prints the listing, or fails
 * with the locked-parameters refusal.
 */
#include "cli/params_command.h"

#include "params/parameter_listing.h"

namespace velkor::cli {

std::string paramsUsage() {
  return std::string("usage: velkor-cli params --port PATH|COMn\n") +
         std::string(lineOptionsUsage()) +
         "         --address A [--format text|csv|json]\n"
         "  Identifies the controller at address A, reads its parameters as the monitor does and\n"
         "  lists every parameter its panel shows: caption, value as the panel shows it, unit,\n"
         "  raw register word and register. Factory settings are not read. Exits 0 when listed.\n";
}

// Follows the same contract as takeLineOption: nothing for an option it does not take, an empty
// string when taken, and the refusal text otherwise.
std::optional<std::string> takeListingOption(const std::string& option, const std::string& value,
                                             ListingOptions& options) {
  if (option == "--address") {
    const auto n = numberIn(value, 1, 247);
    if (!n) return "--address takes an address 1..247";
    options.address = static_cast<int>(*n);
    // addressGiven records that --address was actually given, since address alone could hold a
    // default. parseParamsArguments and parseParArguments check it.
    options.addressGiven = true;
    return std::string();
  }
  if (option == "--format") {
    const auto format = params::listingFormatNamed(value);
    if (!format) return "--format takes text, csv or json";
    options.format = *format;
    return std::string();
  }
  return std::nullopt;
}

std::variant<ParamsArguments, UsageError> parseParamsArguments(
    const std::vector<std::string>& args) {
  ParamsArguments p;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!a.starts_with("--")) return UsageError{"unexpected argument " + a};
    if (i + 1 >= args.size()) return UsageError{a + " needs a value"};
    const std::string& v = args[++i];
    auto taken = takeLineOption(a, v, p);
    if (!taken) taken = takeListingOption(a, v, p);
    if (!taken) return UsageError{"unknown option " + a};
    if (!taken->empty()) return UsageError{*taken};
  }
  if (p.port.empty()) return UsageError{"--port is required"};
  // The address has no usable default here, so it must be given explicitly.
  if (!p.addressGiven) return UsageError{"--address is required"};
  return p;
}

void printLines(const std::string& text, const SetTransferRun::Print& print) {
  std::size_t from = 0;
  // "a\nb" prints "a" and "b"; "a\n\nb" prints an empty middle line. A trailing newline adds no
  // empty line, and empty text prints nothing.
  while (from < text.size()) {
    const std::size_t end = text.find('\n', from);
    if (end == std::string::npos) {
      print(text.substr(from));
      return;
    }
    print(text.substr(from, end - from));
    from = end + 1;
  }
}

std::optional<params::ParameterListing> selectedListing(const monitor::MonitorState& state) {
  const monitor::Slot& slot = state.selected();
  // A locked model yields no listing; the callers turn that into kLockedParametersRefusal.
  if (slot.lockedModel2()) return std::nullopt;
  return params::listingOfWords(slot.modelCode(), slot.FirmwareVersion,
                                state.SelectedRegisters.words, slot.DecimalCode);
}

ParamsRun::ParamsRun(comm::SerialPort& port, const comm::Clock& clock, comm::Framing framing,
                     const ParamsArguments& args, Print out, Print err, Done done)
    : SetTransferRun(port, clock, framing, args.address, std::move(out), std::move(err),
                     std::move(done)),
      m_args(args) {}

void ParamsRun::controllerReady() {
  const auto listing = selectedListing(state());
  // Nothing is printed for a locked controller, only the refusal passed to fail.
  if (!listing) return fail(std::string(kLockedParametersRefusal));
  printLines(params::formatListing(*listing, m_args.format), out());
  succeed();
}

}  // namespace velkor::cli
