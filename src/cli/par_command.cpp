/*
 * Implements `par show` and `par diff`: parsing their command lines, the runs that use only files,
 * and the run that compares a file with a controller. runParFiles reads backup files through
 * readOrSay and prints either a listing or a comparison, without opening a port. ParDiffRun reads
 * the file in precheck, then compares it in controllerReady once SetTransferRun has the
 * controller's registers. The comparison's exit status travels through a shared optional that the
 * done callback reads when the run ends.
 */
#include "cli/par_command.h"

#include "cli/params_command.h"
#include "params/parameter_comparison.h"
#include "params/parameter_listing.h"
#include "params/set_file.h"

namespace velkor::cli {

namespace {

// The exit statuses of diff: 1 when the two sides differ, 2 when the comparison could not be made.
constexpr int kExitDiffer = 1;
constexpr int kExitDiffError = 2;

// The file read, or its refusal printed: the window's message, then what exactly is wrong.
std::optional<monitor::ParameterSet> readOrSay(const std::filesystem::path& path,
                                               const SetTransferRun::Print& err) {
  // An empty problem means the file was accepted. Otherwise the problem is printed, followed by
  // the detail only when there is one.
  params::SetFileRead read = params::readSetFile(path);
  if (read.problem.empty()) return read.set;
  err(read.problem);
  if (!read.detail.empty()) err(read.detail);
  return std::nullopt;
}

std::string nameOf(const std::filesystem::path& path) {
  // Only the file name is used in listings; runParFiles falls back to full paths when the two
  // names clash.
  return path.filename().string();
}

}  // namespace

std::string parUsage() {
  return std::string(
             "usage: velkor-cli par show FILE.par [--format text|csv|json]\n"
             "       velkor-cli par diff A.par B.par [--format text|csv|json]\n"
             "       velkor-cli par diff FILE.par --port PATH|COMn\n") +
         std::string(lineOptionsUsage()) +
         "         --address A [--format text|csv|json]\n"
         "  show: the parameters a backup file holds, with the values the panel would show\n"
         "  (model code and firmware from its trailer). diff: the parameters that differ between\n"
         "  two files, or between a file and the controller at address A, with both values.\n"
         "  A file that fails the length or check-byte rules is refused with the window's "
         "message.\n"
         "  diff exits 0 when equal, 1 when different, 2 on errors.\n";
}

std::variant<ParArguments, UsageError> parseParArguments(const std::vector<std::string>& args) {
  ParArguments p;
  // The first word picks the action; the remaining words are parsed afterwards.
  if (args.empty()) return UsageError{"par needs show or diff"};
  if (args[0] == "show") {
    p.action = ParArguments::Action::Show;
  } else if (args[0] == "diff") {
    p.action = ParArguments::Action::Diff;
  } else {
    return UsageError{"par takes show or diff, not " + args[0]};
  }
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Anything not starting with "--" is a file, so files and options may be given in any order.
    if (!a.starts_with("--")) {
      p.files.emplace_back(a);
      continue;
    }
    if (i + 1 >= args.size()) return UsageError{a + " needs a value"};
    const std::string& v = args[++i];
    // Line options are tried first, then listing options. Only an option that neither takes is
    // unknown.
    auto taken = takeLineOption(a, v, p);
    if (!taken) taken = takeListingOption(a, v, p);
    if (!taken) return UsageError{"unknown option " + a};
    if (!taken->empty()) return UsageError{*taken};
  }
  // Whether a line is used depends only on --port; the combinations are checked per action below.
  const bool line = !p.port.empty();
  if (p.action == ParArguments::Action::Show) {
    // show reads exactly one file and never uses a line.
    if (p.files.size() != 1 || line) return UsageError{"par show takes one file"};
    return p;
  }
  // For example, "par diff a.par --port COM3" is refused for lacking --address, and "par diff
  // a.par b.par --address 5" is refused for lacking --port.
  if (line && p.files.size() != 1) return UsageError{"par diff with --port takes one file"};
  if (line && !p.addressGiven) return UsageError{"par diff with --port needs --address"};
  if (!line && p.addressGiven) return UsageError{"--address needs --port"};
  if (!line && p.files.size() != 2)
    return UsageError{"par diff takes two files, or one and --port"};
  return p;
}

int runParFiles(const ParArguments& args, const SetTransferRun::Print& out,
                const SetTransferRun::Print& err) {
  if (args.action == ParArguments::Action::Show) {
    const auto set = readOrSay(args.files.at(0), err);
    // A refused file ends show with kExitFailed after its message has been printed.
    if (!set) return kExitFailed;
    printLines(params::formatListing(params::listingOfSet(*set), args.format), out);
    return kExitOk;
  }
  const auto first = readOrSay(args.files.at(0), err);
  // The second file is read only when the first was accepted, so at most one refusal is printed.
  const auto second = first ? readOrSay(args.files.at(1), err) : std::nullopt;
  if (!first || !second) return kExitDiffError;
  std::string firstName = nameOf(args.files[0]);
  std::string secondName = nameOf(args.files[1]);
  // Two files of one name in two folders: their paths tell them apart.
  if (firstName == secondName) {
    firstName = args.files[0].string();
    secondName = args.files[1].string();
  }
  const params::ParameterComparison comparison =
      params::compareSets(*first, *second, firstName, secondName);
  printLines(params::formatComparison(comparison, firstName, secondName, args.format), out);
  return comparison.differ ? kExitDiffer : kExitOk;
}

ParDiffRun::ParDiffRun(comm::SerialPort& port, const comm::Clock& clock, comm::Framing framing,
                       const ParArguments& args, Print out, Print err, Done done)
    : ParDiffRun(port, clock, framing, args, std::move(out), std::move(err), std::move(done),
                 std::make_shared<std::optional<int>>()) {}

ParDiffRun::ParDiffRun(comm::SerialPort& port, const comm::Clock& clock, comm::Framing framing,
                       const ParArguments& args, Print out, Print err, Done done, Outcome outcome)
    : SetTransferRun(
          port, clock, framing, args.address, std::move(out), std::move(err),
          [outcome, done = std::move(done)](int code) {
            // The callback is built before m_outcome exists, so it holds its own copy of the
            // shared pointer. A run that ends with kExitOk reports the comparison's status (0 or
            // 1). Any other ending reports the comparison's status if one was set, and 2 if none
            // was.
            done(code == kExitOk ? outcome->value_or(kExitOk) : outcome->value_or(kExitDiffError));
          }),
      m_args(args),
      m_outcome(std::move(outcome)) {}

bool ParDiffRun::precheck() {
  // A file that is refused keeps the line untouched.
  const auto set = readOrSay(m_args.files.at(0), err());
  if (!set) {
    fail("nothing compared");
    return false;
  }
  // The accepted set is kept for controllerReady, which runs after precheck returns true.
  m_set = *set;
  return true;
}

void ParDiffRun::controllerReady() {
  const auto controller = selectedListing(state());
  // A controller whose parameters are locked yields no listing and ends the run with the refusal,
  // leaving the outcome empty.
  if (!controller) return fail(std::string(kLockedParametersRefusal));
  // The file's readings are shown with the controller's decimal point where the file holds none.
  const params::ParameterListing file = params::listingOfSet(m_set, state().selected().DecimalCode);
  const std::string fileName = nameOf(m_args.files[0]);
  // The controller side is named by its address, for example "address 5".
  const std::string controllerName = "address " + std::to_string(address());
  const params::ParameterComparison comparison =
      params::compareListings(file, *controller, fileName, controllerName);
  printLines(params::formatComparison(comparison, fileName, controllerName, m_args.format), out());
  *m_outcome = comparison.differ ? kExitDiffer : kExitOk;
  succeed();
}

}  // namespace velkor::cli
