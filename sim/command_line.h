#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/device_config.h"

namespace velkor::sim {

// What velkor-sim was asked to do.
struct SimOptions {
  bool help = false;
  std::string linkPath;
  LinkSettings defaults;  // 9600,7,E,1,ASCII
  std::vector<DeviceConfig> devices;
  std::uint32_t seed = 1;
  bool pace = false;
};

// Parses the arguments after the program name. The error text says what is wrong.
std::variant<SimOptions, std::string> parseCommandLine(const std::vector<std::string>& args);

// "BAUD,DATA,PARITY,STOP,ASCII|RTU", e.g. "9600,7,E,1,ASCII".
std::variant<LinkSettings, std::string> parseLinkSettings(std::string_view text);

// "ADDRESS:model=M[,key=value...]" with the line settings used when it names none.
std::variant<DeviceConfig, std::string> parseDevice(std::string_view text,
                                                    const LinkSettings& defaults);

std::string usageText();

}  // namespace velkor::sim
