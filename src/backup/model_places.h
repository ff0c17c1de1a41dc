#pragma once

// The memory image layouts of model codes 0, 1 and 2, shared by the download steps and the
// reading of a set. Within each table the order is the order of the download.
#include <vector>

#include "backup/set_places.h"

namespace velkor::backup {

using P = SetPart;

inline constexpr SetPlace kModel0Places[] = {
    {0x4710, 0x0C, P::Byte}, {0x4711, 0x0D, P::Byte}, {0x4712, 0x1C, P::Byte},
    {0x4713, 0x1E, P::Byte}, {0x470E, 0x1D, P::Byte}, {0x4715, 0x0E, P::Byte},
    {0x4716, 0x0F, P::Byte}, {0x4701, 0x00, P::Word}, {0x4702, 0x02, P::Word},
    {0x4703, 0x04, P::Word}, {0x4704, 0x06, P::Word}, {0x4705, 0x08, P::Word},
    {0x4706, 0x10, P::Word}, {0x4707, 0x12, P::Word}, {0x4708, 0x14, P::Word},
    {0x4709, 0x16, P::Word}, {0x470A, 0x18, P::Word}, {0x470B, 0x1A, P::Word},
};
// Only a set from a firmware 3 controller carries the key lock.
inline constexpr SetPlace kModel0Lock = {0x4731, 0x0B, P::Byte};
inline constexpr SetPlace kModel0ComWrite = {0x471A, 0x0A, P::BitZero};

inline constexpr SetPlace kModel1Settings[] = {
    {0x4718, 0x0E, P::Byte}, {0x4719, 0x0F, P::Byte}, {0x471A, 0x13, P::Byte},
    {0x471B, 0x30, P::Byte}, {0x471C, 0x31, P::Byte}, {0x471D, 0x32, P::Byte},
    {0x471E, 0x0D, P::Byte}, {0x471F, 0x33, P::Byte}, {0x4720, 0x10, P::Byte},
    {0x4721, 0x11, P::Byte}, {0x4722, 0x12, P::Byte},
};
// From firmware 1.50 on the PV offset is a whole word of its own.
inline constexpr int kModel1PvOffsetWordFirmware = 0x150;
inline constexpr SetPlace kModel1PvOffsetWord = {0x471D, 0x38, P::Word};
inline constexpr SetPlace kModel1Words[] = {
    {0x4701, 0x18, P::Word}, {0x4704, 0x14, P::Word}, {0x4705, 0x16, P::Word},
    {0x4706, 0x00, P::Word}, {0x4707, 0x02, P::Word}, {0x4708, 0x04, P::Word},
    {0x4709, 0x06, P::Word}, {0x470A, 0x08, P::Word}, {0x470B, 0x0A, P::Word},
    {0x470C, 0x1A, P::Word}, {0x470D, 0x1C, P::Word}, {0x470E, 0x1E, P::Word},
    {0x470F, 0x20, P::Word}, {0x4710, 0x22, P::Word}, {0x4711, 0x28, P::Word},
    {0x4712, 0x2A, P::Word}, {0x4713, 0x24, P::Word}, {0x4714, 0x26, P::Word},
};
inline constexpr SetPlace kModel1PidGroup = {0x4756, 0xB3, P::Byte};
inline constexpr SetPlace kModel1ComWrite = {0x4726, 0x0C, P::BitZero};

inline constexpr SetPlace kModel2Settings[] = {
    {0x4718, 0x0E, P::Byte}, {0x4719, 0x0F, P::Byte}, {0x471A, 0x36, P::Byte},
    {0x471B, 0x30, P::Byte}, {0x471C, 0x31, P::Byte}, {0x471F, 0x37, P::Byte},
    {0x4720, 0x10, P::Byte}, {0x4721, 0x11, P::Byte},
};
inline constexpr SetPlace kModel2Words[] = {
    {0x4701, 0x18, P::Word}, {0x4704, 0x14, P::Word}, {0x4705, 0x16, P::Word},
    {0x4706, 0x00, P::Word}, {0x4707, 0x02, P::Word}, {0x4708, 0x04, P::Word},
    {0x4709, 0x06, P::Word}, {0x470C, 0x1A, P::Word}, {0x470D, 0x1C, P::Word},
    {0x470E, 0x1E, P::Word}, {0x470F, 0x20, P::Word}, {0x4710, 0x22, P::Word},
    {0x4711, 0x28, P::Word}, {0x4712, 0x2A, P::Word}, {0x4713, 0x24, P::Word},
    {0x4714, 0x26, P::Word},
};
// Written back only when the set's control method is manual.
inline constexpr SetPlace kModel2ManualOutputs[] = {{0x4702, 0x64, P::Word},
                                                    {0x4703, 0x66, P::Word}};

inline constexpr int kModel6LargeSetFirmware = 0x250;

std::vector<SetPlace> model1Settings(int firmware);
bool model0SetCarriesLock(int setFirmware);

}  // namespace velkor::backup
