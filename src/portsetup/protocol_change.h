#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "comm/clock.h"
#include "comm/frame.h"
#include "comm/line_settings.h"
#include "comm/port_owner.h"
#include "comm/port_setup_link.h"
#include "comm/serial_port.h"
#include "portsetup/search_plan.h"
#include "traffic/transaction_tap.h"

namespace velkor::portsetup {

// The controller's format byte: bit 7 seven data bits, bits 6..4 the baud code (2400, 4800,
// 9600, 19200, 38400), bits 3..2 parity (none, even, odd), bit 1 RTU, bit 0 one stop bit.
std::uint8_t formatByte(const DeviceLine& line);

// The two writes of a change, to the controller's present address: its new address and format
// byte into 0x470B (step 1), or the command to hand its settings on to the devices after it
// into 0x4722 (step 2).
comm::Request settingsWrite(int presentAddress, const DeviceLine& present, int newAddress,
                            const DeviceLine& wanted);
comm::Request synchronizeWrite(int presentAddress, const DeviceLine& present);

// What the user asked for: the controller's present address and settings, the wanted ones, and
// whether the devices after it take them on too; the port's device and COM number.
struct ChangePlan {
  comm::LineSettings port;
  int presentAddress = 1;
  DeviceLine present;
  int newAddress = 1;
  DeviceLine wanted;
  bool synchronize = false;
};

enum class ChangeEnd {
  Success,      // echoed, and the controller answers at its new address and settings
  Unconfirmed,  // echoed, but no answer to the read that followed at the new ones
  Timeout,
  WrongEcho,
  NotOpened,
};

// Said when the change was echoed but the controller does not answer afterwards.
inline constexpr std::string_view kNoAnswerAfterChange =
    "SET Protocol Success, but no answer at the new address and settings";

class ChangeObserver {
 public:
  virtual ~ChangeObserver() = default;
  // A step's write is going out (1 settings, 2 synchronize); the progress bar shows the step.
  virtual void stepSent(int /*step*/) {}
  // Step 1 was echoed and the synchronize write follows: the "please wait" window.
  virtual void changingBeforeSync() {}
  // The change is over. present is what the controller was last confirmed to use.
  virtual void ended(ChangeEnd /*end*/, std::string_view /*text*/, int /*presentAddress*/,
                     const DeviceLine& /*present*/, bool /*synchronized*/) {}
};

// The change on the port setup dialog's own port: each step's write at the controller's present
// settings and its exact echo awaited (18 ticks); nothing is retried. The port is opened anew
// for each step, so the synchronize write goes out at the settings step 1 has just set. When a
// write went out, one read at the controller's new address and settings confirms it answers.
class ProtocolChange : public comm::PortSetupLinkListener {
 public:
  ProtocolChange(comm::SerialPort& port, const comm::Clock& clock, ChangeObserver& observer,
                 comm::PortOwner* owner = nullptr);
  // A change still running ends without a word: the port closes and the line is given back.
  ~ProtocolChange() override;

  // Starts the change; it may end within this call (nothing to do, or the port cannot open).
  void start(const ChangePlan& plan);
  bool running() const { return m_running; }

  void onReplyText(std::string text) override;
  void onPortLost(std::string_view message) override;
  // Where each write and check is recorded once its reply is judged (also the link's trace).
  void setTraffic(traffic::TransactionTap* tap) {
    m_traffic = tap;
    m_link.setTrace(tap);
  }

 private:
  void record(traffic::Outcome outcome);
  void advance();
  void sendStep();
  bool openAtPresentSettings();
  void finish(ChangeEnd end, std::string_view text);

  comm::PortSetupLink m_link;
  traffic::TransactionTap* m_traffic = nullptr;
  ChangeObserver& m_observer;
  ChangePlan m_plan;
  comm::Request m_request;
  int m_step = 0;
  bool m_stepOneRan = false;
  bool m_synchronized = false;
  bool m_confirming = false;
  bool m_running = false;
};

}  // namespace velkor::portsetup
