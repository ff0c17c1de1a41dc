// The controlled process: PV, outputs, alarm lamps and the ramp/soak program, in virtual time.
#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace velkor::sim::testing {
namespace {

class SimProcess : public SimLineFixture {};

TEST_F(SimProcess, PvFollowsTheSetValueWithALag) {
  add(device(1, 1));
  const int start = asSigned(word(1, 0x4700));
  EXPECT_NEAR(start, 250, 10);
  wait(10000);
  const int early = asSigned(word(1, 0x4700));
  EXPECT_GT(early, 400);
  EXPECT_LT(early, 900);
  EXPECT_GT(word(1, 0x4702), 0) << "heating while below the set value";
  wait(300000);
  EXPECT_NEAR(asSigned(word(1, 0x4700)), 1000, 3);
  // Stopped, it cools back towards the room.
  ASSERT_TRUE(write(1, 0x4723, 0).ok());
  wait(300000);
  EXPECT_NEAR(asSigned(word(1, 0x4700)), 250, 3);
  EXPECT_EQ(word(1, 0x4702), 0);
}

TEST_F(SimProcess, AlarmLampsFollowModesAndLimits) {
  add(device(1, 1));
  add(device(2, 0));
  wait(600000);  // settled at 100.0 on both
  // Deviation up-down with limits 5.0: quiet while settled.
  EXPECT_EQ(word(1, 0x4728) & 0x10, 0);
  // Absolute up limit below the PV: alarm 1 on.
  ASSERT_TRUE(write(1, 0x4720, 6).ok());
  ASSERT_TRUE(write(1, 0x4706, 500).ok());
  wait(200);
  EXPECT_EQ(word(1, 0x4728) & 0x10, 0x10);
  // Alarm 2 (absolute down above the PV) on lamp bit 1.
  ASSERT_TRUE(write(1, 0x4721, 7).ok());
  ASSERT_TRUE(write(1, 0x4709, 2000).ok());
  wait(200);
  EXPECT_EQ(word(1, 0x4728) & 0x02, 0x02);
  // Model code 0 wires alarm 1 to bit 5.
  ASSERT_TRUE(write(2, 0x4715, 6).ok());
  ASSERT_TRUE(write(2, 0x4702, 500).ok());
  wait(200);
  EXPECT_EQ(word(2, 0x471C) & 0x20, 0x20);
}

TEST_F(SimProcess, RampSoakProgramRunsAndReportsItsStatus) {
  add(device(1, 1));
  EXPECT_EQ(word(1, 0x472B), 0);
  ASSERT_TRUE(write(1, 0x4723, 0).ok());
  ASSERT_TRUE(write(1, 0x4719, 3).ok());  // "Ramp Soak"
  ASSERT_TRUE(write(1, 0x4723, 1).ok());  // run
  wait(60000);                            // halfway up the first ramp (150.0 in 2 minutes)
  EXPECT_EQ(word(1, 0x472B), 1);
  EXPECT_EQ(word(1, 0x4717) & 0x20, 0x20);
  const auto status = read(1, 0x4762, 6);
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(status.words[3], 0);  // step
  EXPECT_EQ(status.words[4], 0);  // pattern
  EXPECT_NEAR(status.words[1], 60, 1) << "seconds left in the step";
  EXPECT_NEAR(asSigned(word(1, 0x472C)), 880, 10) << "program SV halfway from 25.0 to 150.0";
  wait(3 * 60000);
  EXPECT_EQ(read(1, 0x4762, 6).words[3], 1) << "soak step";
  wait(10 * 60000);  // past the end of the four steps
  EXPECT_EQ(word(1, 0x472B), 0);
  EXPECT_EQ(word(1, 0x4723), 2) << "program stopped at its end";
}

TEST_F(SimProcess, ModelSixProgramStartsFromItsSvControl) {
  add(device(1, 6));
  ASSERT_TRUE(write(1, 0x4723, 0).ok());
  ASSERT_TRUE(write(1, 0x1120, 2).ok());  // SV control "Ramp Soak"
  ASSERT_TRUE(write(1, 0x4760, 2).ok());  // start at step 2
  ASSERT_TRUE(write(1, 0x4723, 1).ok());
  wait(1000);
  EXPECT_EQ(word(1, 0x472B), 1);
  EXPECT_EQ(read(1, 0x4762, 6).words[3], 2);
  ASSERT_TRUE(write(1, 0x4723, 3).ok());  // hold
  const int held = asSigned(word(1, 0x472C));
  wait(30000);
  EXPECT_EQ(asSigned(word(1, 0x472C)), held);
}

TEST_F(SimProcess, AutoTuningSwitchesItselfOff) {
  add(device(1, 6));
  ASSERT_TRUE(write(1, 0x4727, 1).ok());
  wait(1000);
  EXPECT_EQ(word(1, 0x4728) & 0x80, 0x80);
  wait(70000);
  EXPECT_EQ(word(1, 0x4727), 0);
  EXPECT_EQ(word(1, 0x4728) & 0x80, 0);
}

TEST_F(SimProcess, ManualOutputDrivesTheProcess) {
  add(device(1, 1));
  ASSERT_TRUE(write(1, 0x4719, 2).ok());  // "Manual"
  ASSERT_TRUE(write(1, 0x4702, 0).ok());
  wait(300000);
  EXPECT_NEAR(asSigned(word(1, 0x4700)), 250, 3);
  ASSERT_TRUE(write(1, 0x4702, 500).ok());
  wait(300000);
  EXPECT_EQ(word(1, 0x4702), 500);
  EXPECT_GT(asSigned(word(1, 0x4700)), 1500);
}

// A controller set up as its user left it: where its process stands, how fast it follows, an
// alarm and a running program, as the demo line shows them.
TEST_F(SimProcess, SetUpControllerStartsWhereItsSetupSays) {
  DeviceConfig heating = device(1, 1);
  heating.process.setValue = 2500;
  heating.process.lagSeconds = 240;
  heating.process.alarm1Off = true;
  add(heating);
  DeviceConfig hot = device(2, 0);
  hot.process.setValue = 1200;
  hot.process.processValue = 1350;
  hot.process.alarm1Above = 1000;
  add(hot);
  DeviceConfig program = device(3, 6);
  program.process.runProgram = true;
  add(program);

  EXPECT_NEAR(asSigned(word(1, 0x4700)), 250, 2) << "from room temperature";
  EXPECT_EQ(asSigned(word(1, 0x4701)), 2500);
  EXPECT_NEAR(asSigned(word(2, 0x4700)), 1350, 2);
  wait(10000);
  // With a four-minute lag, 10 s climb about 4 % of the way: 25.0 + 0.04 * 225.0.
  EXPECT_NEAR(asSigned(word(1, 0x4700)), 342, 10);
  EXPECT_EQ(word(1, 0x4728) & 0x10, 0) << "alarm 1 off while far below the set value";
  EXPECT_EQ(word(2, 0x471C) & 0x20, 0x20) << "alarm 1 on above 100.0";
  EXPECT_EQ(word(3, 0x472B), 1) << "program running";
  EXPECT_EQ(word(3, 0x1410), 99) << "pattern 0 loops";
  wait(600000);
  EXPECT_NEAR(asSigned(word(2, 0x4700)), 1200, 3) << "settled at its own set value";
  EXPECT_EQ(word(2, 0x471C) & 0x20, 0x20) << "still above the alarm limit";
  EXPECT_EQ(word(3, 0x472B), 1) << "a looping program keeps running past its four steps";
}

}  // namespace
}  // namespace velkor::sim::testing
