#include "comm/qt/qt_serial_port.h"

#include <QByteArray>
#include <QString>

#include <unistd.h>

#include <string>

#include "comm/device_access_probe.h"

namespace velkor::comm {

namespace {

std::size_t index(PortTimer timer) {
  return timer == PortTimer::Reply ? 0 : 1;
}

QSerialPort::Parity qtParity(Parity parity) {
  switch (parity) {
    case Parity::None:
      return QSerialPort::NoParity;
    case Parity::Even:
      return QSerialPort::EvenParity;
    case Parity::Odd:
      return QSerialPort::OddParity;
  }
  return QSerialPort::NoParity;
}

std::string describe(const QSerialPort& port) {
  return port.errorString().toStdString();
}

}  // namespace

QtSerialPort::QtSerialPort(QObject* parent) : QObject(parent), m_probe(probeDeviceAccess) {
  for (QTimer* timer : {&m_replyTimer, &m_pauseTimer}) {
    timer->setSingleShot(true);
    // Ticks of 55 ms and a pause of 21 ms: coarse timers could be off by 5 %.
    timer->setTimerType(Qt::PreciseTimer);
  }
  connect(&m_replyTimer, &QTimer::timeout, this, [this] { timerExpired(PortTimer::Reply); });
  connect(&m_pauseTimer, &QTimer::timeout, this, [this] { timerExpired(PortTimer::Pause); });
  connect(&m_port, &QSerialPort::readyRead, this, &QtSerialPort::readAvailable);
  connect(&m_port, &QSerialPort::errorOccurred, this, &QtSerialPort::portError);
}

QtSerialPort::~QtSerialPort() {
  m_listener = nullptr;
  m_port.close();
}

OpenResult QtSerialPort::open() {
  OpenResult result;
  if (m_port.isOpen()) {
    result.ok = true;
    return result;
  }
  if (m_settings.device.empty()) {
    const std::string com = "COM" + std::to_string(m_settings.comNumber);
    result.error = m_settings.comNumber > 0
                       ? com + ": no device (VELKOR_" + com + "=/path pins one)"
                       : "no serial device given";
    return result;
  }
  m_port.setPortName(QString::fromStdString(m_settings.device));
  // Settings go in before the open: a pseudo-terminal refuses 7 data bits or parity once open,
  // yet opens with them set beforehand (it keeps running 8N1).
  m_port.setBaudRate(m_settings.baudRate);
  m_port.setDataBits(m_settings.dataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
  m_port.setParity(qtParity(m_settings.parity));
  m_port.setStopBits(m_settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
  m_port.setFlowControl(QSerialPort::NoFlowControl);

  if (!m_port.open(QIODevice::ReadWrite)) {
    const auto error = m_port.error();
    if (error == QSerialPort::PermissionError) {
      result.error =
          openRefusalMessage(m_settings.device, m_probe(m_settings.device), describe(m_port));
    } else if (error == QSerialPort::DeviceNotFoundError) {
      result.error = m_settings.device + ": no such device (" + describe(m_port) + ")";
    } else {
      result.error = m_settings.device + ": " + describe(m_port);
    }
    m_port.clearError();
    return result;
  }
  // Check what the device really took; a setting it cannot run is a warning, not a failure.
  if (m_port.baudRate() != m_settings.baudRate) {
    result.warnings.push_back("device runs " + std::to_string(m_port.baudRate()) + " baud, not " +
                              std::to_string(m_settings.baudRate));
  }
  if (m_port.error() == QSerialPort::UnsupportedOperationError) {
    result.warnings.push_back("device cannot take all line settings (" + describe(m_port) + ")");
    m_port.clearError();
  }
  // Bytes written while nobody had the line open wait in the device; they are no reply of ours.
  m_port.clear();
  m_lowLatency = requestLowLatency(static_cast<int>(m_port.handle()));
  result.ok = true;
  return result;
}

void QtSerialPort::close() {
  if (m_port.isOpen()) m_port.close();
  m_port.clearError();
}

void QtSerialPort::write(std::span<const std::uint8_t> bytes) {
  if (!m_port.isOpen() || bytes.empty()) return;
  // Straight to the device while nothing waits in the port's buffer. QSerialPort writes only when
  // the event loop next sees the device writable and reports the write done one turn later: two
  // more wake-ups per request. What the device does not take now (or a failure, which the port
  // then reports) goes through the port.
  std::size_t written = 0;
  if (m_port.bytesToWrite() == 0) {
    const ssize_t n = ::write(static_cast<int>(m_port.handle()), bytes.data(), bytes.size());
    if (n > 0) written = static_cast<std::size_t>(n);
  }
  if (written < bytes.size()) {
    m_port.write(reinterpret_cast<const char*>(bytes.data() + written),
                 static_cast<qint64>(bytes.size() - written));
  }
}

QTimer& QtSerialPort::timerOf(PortTimer timer) {
  return timer == PortTimer::Reply ? m_replyTimer : m_pauseTimer;
}

TimerGeneration QtSerialPort::armTimer(PortTimer timer, int ms) {
  const TimerGeneration generation = ++m_generation;
  m_armed[index(timer)] = generation;
  timerOf(timer).start(ms > 0 ? ms : 0);
  return generation;
}

void QtSerialPort::disarmTimer(PortTimer timer) {
  m_armed[index(timer)] = 0;
  timerOf(timer).stop();
}

void QtSerialPort::timerExpired(PortTimer timer) {
  const TimerGeneration generation = m_armed[index(timer)];
  if (generation == 0) return;
  m_armed[index(timer)] = 0;
  if (m_listener) m_listener->timerFired(timer, generation);
}

void QtSerialPort::readAvailable() {
  const qint64 available = m_port.bytesAvailable();
  if (available <= 0) return;
  // Into a buffer of our own that only grows: no allocation per reply.
  const auto size = static_cast<std::size_t>(available);
  if (m_received.size() < size) m_received.resize(size);
  const qint64 got = m_port.read(m_received.data(), available);
  if (got <= 0 || !m_listener) return;
  m_listener->bytesArrived(
      {reinterpret_cast<const std::uint8_t*>(m_received.data()), static_cast<std::size_t>(got)});
}

void QtSerialPort::portError(QSerialPort::SerialPortError error) {
  if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError &&
      error != QSerialPort::WriteError) {
    return;
  }
  if (!m_port.isOpen()) return;
  // A vanished device keeps reporting read errors while the port still counts as open: close it
  // once, and let the armed reply timer end the transaction.
  const std::string message =
      m_settings.device + ": the device went away (" + describe(m_port) + ")";
  m_port.close();
  if (m_listener) m_listener->portLost(message);
}

}  // namespace velkor::comm
