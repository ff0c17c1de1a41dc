// Security level and level keys of a model code 2 controller, and the password dialog's rules.
#include <gtest/gtest.h>

#include <string>

#include "params/security_rules.h"
#include "params_fixture.h"

namespace velkor::params {
namespace {

using testing::EditorFixture;

// Key bits of a mask: a mask ORs them, so kKey1 | kKey3 is 5 and means keys 1 and 3. They fill the
// low three bits, below the level that report shifts left by 3.
constexpr int kKey1 = 1, kKey2 = 2, kKey3 = 4;  // PasswordMask bits

// A selected model code 2 controller whose kind 7 replies report the level and keys given.
class SecuredController : public EditorFixture {
 public:
  // Passes the level to the fixture as well, then sends a kind 7 reply at once, so a test starts
  // with the panel already showing that level and those keys.
  SecuredController(int level, int mask) : EditorFixture(2, level) { report(level, mask); }

  // A kind 7 reply: register 0x4751 holds level << 3 | keys.
  void report(int level, int mask) { reply(7, {{0, level << 3 | mask}}); }
  // A kind 1 reply, as the identification after a security write brings it.
  void identified(int level, int mask) { reply(1, {{0, level << 3 | mask}}); }

  SecurityRules& security() { return editor.security(); }
  bool dialogShown() { return security().dialog().get("KMPPassword").visible == true; }
  // A missing text reads as "?", so a test expecting "" fails when the field has no text at all.
  std::string typed() { return security().dialog().get("PassEdit1").text.valueOr("?"); }
  bool okEnabled() { return security().dialog().get("PassBt").enabled == true; }
  // False when no write was raised, so callers need not check write() first.
  bool reidentifies() const { return write() && write()->options().reidentify; }
  // SLevel's item index: levels 8, 4, 2 and 1 show as items 0 to 3 in the tables below.
  int levelShown() const { return editor.panel().itemIndex("SLevel"); }
  // The write the engine reports ended, as it does after the controller's reply.
  void writeEnds() { raised.jobs.back()->finish(monitor::JobEnd::Finished); }
};

// A key list shows item 1 exactly when its bit is set. SLevel is disabled only in the unlocked,
// keyless row, while all three key lists stay enabled in every row.
TEST(SecurityControls, ShowTheControllersLevelAndKeys) {
  struct Case {
    const char* what;
    int level, mask;
    int item;
    int keys[3];
    bool levelEnabled;
  };
  const Case cases[] = {
      {"unlocked, no key", 8, 0, 0, {0, 0, 0}, false},
      {"read all, key 2", 4, kKey2, 1, {0, 1, 0}, true},
      {"PV,SV, keys 1 and 3", 2, kKey1 | kKey3, 2, {1, 0, 1}, true},
      {"all locked, every key", 1, 7, 3, {1, 1, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh fixture per row, so no dialog or pending choice carries over from the previous case.
    SecuredController f(c.level, c.mask);
    EXPECT_EQ(f.levelShown(), c.item);
    EXPECT_EQ(f.at("SLevel").enabled == true, c.levelEnabled);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(f.editor.panel().itemIndex("Pass" + std::to_string(k + 1)), c.keys[k]);
      EXPECT_EQ(f.at("Pass" + std::to_string(k + 1)).enabled, true);
    }
  }
}

// chooseLevel only records the choice, and the next kind 7 reply decides. Going down to Unlock All
// needs key 1 on, or the choice is undone and SLevel falls back to the reported level. Leaving
// Unlock All asks for key 2 or 3. All Lock writes the request count directly unless the controller
// is already locked or holds no key.
TEST(SecurityLevelChoice, ActsAtTheNextKindSevenReply) {
  struct Case {
    const char* what;
    int level, mask;
    int chosen;
    int dialogRegister;  // -1: no dialog
    int writeRegister;   // written without a dialog; -1: nothing
    int shownAfter;      // SLevel after the reply
  };
  const Case cases[] = {
      {"PV,SV to Unlock All asks for key 1", 2, kKey1 | kKey3, 0, 0x106B, -1, 2},
      {"PV,SV to Unlock All with key 1 off is undone", 2, kKey3, 0, -1, -1, 2},
      {"Unlock All to Read All asks for key 2", 8, kKey2, 1, 0x106C, -1, 0},
      {"Unlock All to PV,SV asks for key 3", 8, kKey3, 2, 0x106D, -1, 0},
      {"the level it already has", 4, 7, 1, -1, -1, 1},
      {"All Lock writes the request count", 2, kKey1 | kKey3, 3, -1, 0x106B, 3},
      {"All Lock when already locked", 1, kKey1, 3, -1, -1, 3},
      {"All Lock with no key would lock for good", 8, 0, 3, -1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SecuredController f(c.level, c.mask);
    // A distinctive request count, so the All Lock write can be told apart by its value.
    f.slot().ExecCount = 1234;
    f.security().chooseLevel(c.chosen);
    EXPECT_FALSE(f.writeRaised()) << "nothing acts before the reply";
    // Repeating the state the controller already reported is what triggers the pending choice.
    f.report(c.level, c.mask);
    EXPECT_EQ(f.dialogShown(), c.dialogRegister >= 0);
    EXPECT_EQ(f.writeRegister(), c.writeRegister);
    if (c.writeRegister >= 0) {
      EXPECT_EQ(f.writeValue(), 1234);
      EXPECT_TRUE(f.reidentifies());
    }
    EXPECT_EQ(f.levelShown(), c.shownAfter);
    if (c.dialogRegister < 0) continue;
    // "12ab" is upper-cased and read as four hex digits, so the dialog writes 0x12AB to the row's
    // register and asks for re-identification.
    f.security().passwordChanged("12ab");
    EXPECT_TRUE(f.security().acceptPassword());
    EXPECT_FALSE(f.dialogShown());
    EXPECT_EQ(f.writeRegister(), c.dialogRegister);
    EXPECT_EQ(f.writeValue(), 0x12AB);
    EXPECT_TRUE(f.reidentifies());
  }
}

// After All Lock is written, the panel keeps item 3 while replies still report the old level, and
// further replies raise no second write. Once the write ends, the kind 1 identification decides:
// level 1 keeps item 3, and level 8 moves SLevel to item 0.
TEST(SecurityLevelChoice, AllLockStaysShownUntilTheControllerIsIdentifiedAgain) {
  SecuredController f(2, kKey1 | kKey3);
  f.security().chooseLevel(3);
  f.report(2, kKey1 | kKey3);
  ASSERT_TRUE(f.writeRaised());
  f.report(2, kKey1 | kKey3);
  EXPECT_EQ(f.levelShown(), 3);
  EXPECT_EQ(f.raised.jobs.size(), 1u) << "one lock write, not one per reply";
  f.writeEnds();
  EXPECT_FALSE(f.security().reidentifyAfterWrite());
  f.identified(1, kKey1 | kKey3);
  EXPECT_EQ(f.levelShown(), 3);
  f.identified(8, kKey1 | kKey3);
  EXPECT_EQ(f.levelShown(), 0);
}

// One fixture serves all rows, since each passwordChanged replaces the whole text. Letters are
// upper-cased, and a character that is not a hex digit clears the field. OK is enabled only for
// exactly four hex digits, so "123" stays shown but cannot be accepted.
TEST(PasswordDialog, TextRules) {
  struct Case {
    const char* typed;
    const char* shown;
    bool ok;
  };
  const Case cases[] = {
      {"12ab", "12AB", true}, {"beef", "BEEF", true}, {"123", "123", false}, {"12G", "", false},
      {"1 2", "", false},     {"", "", false},        {"a-", "", false},     {"0F0f", "0F0F", true},
  };
  SecuredController f(2, kKey1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    f.security().passwordChanged(c.typed);
    EXPECT_EQ(f.typed(), c.shown);
    EXPECT_EQ(f.okEnabled(), c.ok);
  }
}

// Exactly four hex digits are read, with the first pair as the high byte. Three or five digits, an
// empty text or a non-hex digit give no value, which value_or turns into -1 here.
TEST(PasswordDialog, KeyValueIsFourHexDigitsHighByteFirst) {
  struct Case {
    const char* text;
    int value;  // -1: no value
  };
  const Case cases[] = {{"12AB", 0x12AB}, {"FFFF", 0xFFFF}, {"0001", 0x0001}, {"A000", 0xA000},
                        {"123", -1},      {"", -1},         {"12G4", -1},     {"12345", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(passwordValue(c.text).value_or(-1), c.value);
  }
}

// Accepting a three-digit key returns false and leaves the dialog, its text and the controller
// untouched. A four-digit key afterwards goes through and writes 0x1234.
TEST(PasswordDialog, ShortKeyIsRefusedAndTheDialogStaysOpen) {
  SecuredController f(2, kKey1);
  f.security().chooseLevel(0);
  f.report(2, kKey1);
  ASSERT_TRUE(f.dialogShown());
  f.security().passwordChanged("123");
  EXPECT_FALSE(f.security().acceptPassword());
  EXPECT_TRUE(f.dialogShown());
  EXPECT_EQ(f.typed(), "123");
  EXPECT_FALSE(f.writeRaised());
  f.security().passwordChanged("1234");
  EXPECT_TRUE(f.security().acceptPassword());
  EXPECT_EQ(f.writeValue(), 0x1234);
}

// Closing Pass2 on item 0 while the controller reports key 2 on is a change, so the dialog opens.
// Cancelling drops the typed text and writes nothing. Pass2 still keeps the user's item 0 until
// the next kind 7 reply puts it back to 1.
TEST(PasswordDialog, CancelWritesNothingAndTheControlsFollowTheController) {
  SecuredController f(8, kKey2);
  f.security().keyListOpened();
  f.security().keyListClosed("Pass2", 0);
  ASSERT_TRUE(f.dialogShown());
  f.security().passwordChanged("BE");
  f.security().cancelPassword();
  EXPECT_FALSE(f.dialogShown());
  EXPECT_EQ(f.typed(), "") << "a cancelled key is not kept";
  EXPECT_FALSE(f.writeRaised());
  EXPECT_FALSE(f.security().reidentifyAfterWrite());
  EXPECT_EQ(f.editor.panel().itemIndex("Pass2"), 0);
  f.report(8, kKey2);
  EXPECT_EQ(f.editor.panel().itemIndex("Pass2"), 1);
}

// Each row picks the item opposite to the key's reported bit, which opens the dialog. The accepted
// key is written to that list's own register, and the controls come back enabled.
TEST(KeySwitch, AsksForTheKeyAndWritesItToTheListsRegister) {
  struct Case {
    const char* list;
    int mask;
    int item;
    int reg;
  };
  const Case cases[] = {
      {"Pass1", 0, 1, 0x106E},
      {"Pass2", kKey2, 0, 0x106F},
      {"Pass3", kKey1, 1, 0x1070},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    SecuredController f(8, c.mask);
    f.security().keyListOpened();
    f.security().keyListClosed(c.list, c.item);
    ASSERT_TRUE(f.dialogShown());
    EXPECT_FALSE(f.writeRaised()) << "the key is written only when the dialog closes";
    // While the dialog asks, no other change may be started.
    EXPECT_EQ(f.at("SLevel").enabled, false);
    EXPECT_EQ(f.at("Pass1").enabled, false);
    f.security().passwordChanged("beef");
    ASSERT_TRUE(f.security().acceptPassword());
    EXPECT_EQ(f.writeRegister(), c.reg);
    EXPECT_EQ(f.writeValue(), 0xBEEF);
    EXPECT_TRUE(f.reidentifies());
    EXPECT_EQ(f.at("Pass1").enabled, true);
  }
}

// Opening a key list sets reidentifyAfterWrite until the list closes. Closing on the item already
// shown clears it and opens no dialog, so the next reply can update the other lists, here Pass3 to
// 1.
TEST(KeySwitch, OpenedAndClosedWithoutAChangeLetsTheRepliesShowTheController) {
  SecuredController f(8, kKey2);
  f.security().keyListOpened();
  EXPECT_TRUE(f.security().reidentifyAfterWrite());
  f.security().keyListClosed("Pass2", 1);
  EXPECT_FALSE(f.security().reidentifyAfterWrite());
  EXPECT_FALSE(f.dialogShown());
  f.report(8, kKey2 | kKey3);
  EXPECT_EQ(f.editor.panel().itemIndex("Pass3"), 1);
}

// With a key write pending, opening and closing another list without a change must not clear
// reidentifyAfterWrite. Pass2 keeps the user's 0 through a kind 7 reply. After the write ends, the
// kind 1 reply with no keys agrees with it and greys SLevel, as for an unlocked controller without
// keys.
TEST(KeySwitch, OpenedAndClosedWithoutAChangeKeepsAPendingWriteInCharge) {
  SecuredController f(8, kKey2);
  f.security().keyListOpened();
  f.security().keyListClosed("Pass2", 0);
  f.security().passwordChanged("BEEF");
  ASSERT_TRUE(f.security().acceptPassword());
  f.security().keyListOpened();
  f.security().keyListClosed("Pass1", 0);
  EXPECT_TRUE(f.security().reidentifyAfterWrite());
  EXPECT_EQ(f.editor.panel().itemIndex("Pass2"), 0) << "the user's change stays until the reply";
  f.report(8, kKey2);
  EXPECT_EQ(f.editor.panel().itemIndex("Pass2"), 0);
  f.writeEnds();
  f.identified(8, 0);
  EXPECT_EQ(f.editor.panel().itemIndex("Pass2"), 0);
  EXPECT_EQ(f.at("SLevel").enabled, false);
}

// The dialog stays bound to the request that opened it: a later level choice and replies from
// either controller leave it alone, and accepting raises one write to 0x106B.
TEST(PasswordDialog, KeepsTheRequestItWasOpenedFor) {
  // A second model code 2 controller, and replies while the dialog is open.
  SecuredController f(2, kKey1 | kKey2);
  f.addSlot(1, 2, 8);
  f.security().chooseLevel(0);
  f.report(2, kKey1 | kKey2);
  ASSERT_TRUE(f.dialogShown());
  f.security().chooseLevel(1);  // the group is greyed; a stray choice changes nothing
  f.report(2, kKey1 | kKey2);
  f.reply(7, {{0, 8 << 3 | kKey1}}, 1);
  f.security().passwordChanged("0102");
  ASSERT_TRUE(f.security().acceptPassword());
  EXPECT_EQ(f.raised.jobs.size(), 1u);
  EXPECT_EQ(f.writeRegister(), 0x106B);
  // The write goes to slot 0, where the dialog was opened.
  EXPECT_EQ(f.write()->slot(), 0);
}

// Changing the selection and telling the rules so closes the dialog. The typed key is then
// unusable: acceptPassword returns false, and nothing is written or left to re-identify.
TEST(PasswordDialog, AnotherSelectionCancelsIt) {
  SecuredController f(2, kKey1);
  f.addSlot(1, 2, 8);
  f.security().chooseLevel(0);
  f.report(2, kKey1);
  ASSERT_TRUE(f.dialogShown());
  f.security().passwordChanged("1234");
  f.select(1);
  f.security().selectionChanged();
  EXPECT_FALSE(f.dialogShown());
  EXPECT_FALSE(f.security().acceptPassword());
  EXPECT_FALSE(f.writeRaised());
  EXPECT_FALSE(f.security().reidentifyAfterWrite());
}

}  // namespace
}  // namespace velkor::params
