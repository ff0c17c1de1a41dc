#pragma once

#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "comm/device_access.h"
#include "comm/low_latency.h"
#include "comm/serial_port.h"

namespace velkor::comm {

// SerialPort over QSerialPort, with single-shot QTimers for the reply time-out and the RTU pause.
// Notifications come from the event loop of the thread that owns the object.
class QtSerialPort : public QObject, public SerialPort {
  Q_OBJECT

 public:
  explicit QtSerialPort(QObject* parent = nullptr);
  ~QtSerialPort() override;

  void setListener(SerialPortListener* listener) override { m_listener = listener; }
  void setLineSettings(const LineSettings& settings) override { m_settings = settings; }
  const LineSettings& lineSettings() const override { return m_settings; }

  OpenResult open() override;
  void close() override;
  bool isOpen() const override { return m_port.isOpen(); }
  std::optional<LowLatency> lowLatency() const override { return m_lowLatency; }
  void write(std::span<const std::uint8_t> bytes) override;
  TimerGeneration armTimer(PortTimer timer, int ms) override;
  void disarmTimer(PortTimer timer) override;

  // Looks at a device whose open the port refused for permission: a missing group membership
  // and another program's lock look the same to it. The system's trial open unless replaced.
  using AccessProbe = std::function<DeviceAccess(const std::string& device)>;
  void setAccessProbe(AccessProbe probe) { m_probe = std::move(probe); }

 private:
  void readAvailable();
  void portError(QSerialPort::SerialPortError error);
  void timerExpired(PortTimer timer);
  QTimer& timerOf(PortTimer timer);

  QSerialPort m_port;
  QTimer m_replyTimer;
  QTimer m_pauseTimer;
  std::array<TimerGeneration, 2> m_armed{};  // generation of the running arming, per timer
  TimerGeneration m_generation = 0;
  SerialPortListener* m_listener = nullptr;
  LineSettings m_settings;
  AccessProbe m_probe;
  std::optional<LowLatency> m_lowLatency;
  std::vector<char> m_received;  // the bytes of one notification
};

}  // namespace velkor::comm
