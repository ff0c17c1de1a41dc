#include "traffic/health_advice.h"

#include <cmath>
#include <functional>
#include <string_view>

namespace velkor::traffic {

namespace {

// Below these a share says little: a single lost reply in ten is not a wiring fault.
constexpr long kEnoughToJudgeSilence = 3;
constexpr long kEnoughForShares = 20;
constexpr double kChecksumPercent = 2.0;
constexpr double kCollisionPercent = 2.0;
constexpr double kFormatPercent = 2.0;
constexpr double kTimeoutPercent = 5.0;
constexpr double kExceptionPercent = 5.0;

std::string wholePercent(double percent) {
  const long rounded = std::lround(percent);
  return std::to_string(rounded < 1 ? 1 : rounded) + " %";
}

struct Rule {
  std::function<bool(const HealthFigures&)> holds;
  std::function<std::string(const HealthFigures&)> says;
};

const Rule kRules[] = {
    // Silence from the first request on: the controller never heard us at these settings.
    {[](const HealthFigures& f) { return f.replies() == 0 && f.timeouts >= kEnoughToJudgeSilence; },
     [](const HealthFigures&) {
       return std::string(
           "no reply at all: check address, baud rate and framing (try Auto Detect)");
     }},
    // Two frames in one reply, again and again: two controllers answer the same request.
    {[](const HealthFigures& f) {
       return f.collisions >= kEnoughToJudgeSilence &&
              percentOf(f.collisions, f.replies()) >= kCollisionPercent;
     },
     [](const HealthFigures& f) {
       return "two replies at once to requests for address " + std::to_string(f.address) +
              ": two controllers may share this address";
     }},
    // A well-formed reply from elsewhere: a late or doubled answer of another controller.
    {[](const HealthFigures& f) { return f.foreignReplies > 0; },
     [](const HealthFigures& f) {
       return "replies from address " + std::to_string(f.lastForeignAddress) + " while polling " +
              std::to_string(f.address) + ": two controllers may share an address";
     }},
    // Bytes come back but never a frame: the character format or framing differs.
    {[](const HealthFigures& f) { return f.answered == 0 && f.replies() >= kEnoughToJudgeSilence; },
     [](const HealthFigures&) {
       return std::string(
           "replies but none readable: check baud rate, data bits, parity and framing (ASCII or "
           "RTU)");
     }},
    {[](const HealthFigures& f) {
       return f.transactions >= kEnoughForShares &&
              percentOf(f.checksumErrors, f.replies()) >= kChecksumPercent;
     },
     [](const HealthFigures& f) {
       return "checksum errors on " + wholePercent(percentOf(f.checksumErrors, f.replies())) +
              " of replies: check wiring, termination and ground";
     }},
    {[](const HealthFigures& f) {
       return f.transactions >= kEnoughForShares &&
              percentOf(f.formatErrors, f.replies()) >= kFormatPercent;
     },
     [](const HealthFigures& f) {
       return "broken frames in " + wholePercent(percentOf(f.formatErrors, f.replies())) +
              " of replies: check termination, the converter's direction switching and for a "
              "second master";
     }},
    {[](const HealthFigures& f) {
       return f.transactions >= kEnoughForShares &&
              percentOf(f.timeouts, f.transactions) >= kTimeoutPercent;
     },
     [](const HealthFigures& f) {
       return "no reply to " + wholePercent(percentOf(f.timeouts, f.transactions)) +
              " of requests: check termination, cable length and the converter's direction "
              "switching";
     }},
    {[](const HealthFigures& f) {
       return f.transactions >= kEnoughForShares &&
              percentOf(f.exceptions, f.transactions) >= kExceptionPercent;
     },
     [](const HealthFigures& f) {
       return "the controller refuses " + wholePercent(percentOf(f.exceptions, f.transactions)) +
              " of requests: check its model code and security level";
     }},
};

}  // namespace

std::string adviceFor(const HealthFigures& figures) {
  for (const Rule& rule : kRules) {
    if (rule.holds(figures)) return rule.says(figures);
  }
  return {};
}

}  // namespace velkor::traffic
