#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velkor::comm {

// Where udev keeps a stable link for each serial device, named after the adapter's maker, model
// and serial number; it survives replugging, where ttyUSB numbers do not.
inline constexpr std::string_view kSerialByIdFolder = "/dev/serial/by-id";

// The stable names of the serial devices present, as one look at the folder found them.
class SerialByIdNames {
 public:
  SerialByIdNames() = default;
  // A missing folder (no USB serial adapter plugged in) gives no names.
  static SerialByIdNames read(const std::filesystem::path& folder = kSerialByIdFolder);

  // The name of the link that leads to device (given by any path to it), or empty. Of several,
  // the first by name.
  std::string nameOf(const std::string& device) const;

 private:
  std::vector<std::pair<std::string, std::string>> m_links;  // device's real path, link name
};

// The path a technician can give instead of the device: the folder and the name.
std::string byIdPath(const std::string& name);

}  // namespace velkor::comm
