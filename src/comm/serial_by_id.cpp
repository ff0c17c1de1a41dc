/*
 * Reads the by-id folder once into pairs of each link's resolved device path and its link name,
 * sorted by link name. nameOf resolves any path to a device in the same way and finds the link
 * that leads to it.
 */
#include "comm/serial_by_id.h"

#include <algorithm>
#include <system_error>

namespace velkor::comm {

SerialByIdNames SerialByIdNames::read(const std::filesystem::path& folder) {
  SerialByIdNames names;
  std::error_code error;
  // Iteration stops at the first error, so a missing or unreadable folder yields an empty set
  // rather than a failure.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code resolved;
    const std::filesystem::path target = std::filesystem::canonical(it->path(), resolved);
    // A link left behind by a device that has gone leads nowhere.
    if (resolved) continue;
    names.m_links.emplace_back(target.string(), it->path().filename().string());
  }
  // Sorting by link name makes the first match in nameOf the alphabetically first link when
  // several lead to one device.
  std::sort(names.m_links.begin(), names.m_links.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  return names;
}

std::string SerialByIdNames::nameOf(const std::string& device) const {
  if (device.empty()) return {};
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(device, error);
  // A device path that cannot be resolved has no name.
  if (error) return {};
  const auto found = std::find_if(m_links.begin(), m_links.end(),
                                  [&](const auto& link) { return link.first == real.string(); });
  return found == m_links.end() ? std::string() : found->second;
}

std::string byIdPath(const std::string& name) {
  return std::string(kSerialByIdFolder) + "/" + name;
}

}  // namespace velkor::comm
