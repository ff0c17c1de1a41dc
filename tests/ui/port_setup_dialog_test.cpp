// The port setup dialog's search panel and protocol change face, found by control name, on
// simulated controllers hidden at their own addresses and line settings (virtual time).
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include "app/application.h"
#include "portsetup/ui/protocol_dialog.h"
#include "sim/controller.h"
#include "test_support.h"

using namespace velkor;

namespace {

using testing::linkOf;

// Link settings shared by several tests: 9600 baud, 7 data bits, even parity, 1 stop bit, ASCII.
// These match the dialog's starting settings word.
const sim::LinkSettings k9600E = linkOf(9600, 7, comm::Parity::Even, 1, comm::Framing::Ascii);

// A dialog on COM1 (9600 7E1 ASCII in the settings word) over a line with controllers added by
// the test.
struct Rig {
  // The line runs on a virtual clock with default options, and a device is known at COM 1. The
  // dialog is built last and declared last, so it is destroyed first, before the line, settings
  // and owner it refers to.
  explicit Rig(portsetup::ProtocolDialogMode mode = portsetup::ProtocolDialogMode::PcPort)
      : line(testing::SimOnClock::Options{}), devices(testing::devicesAt({1})) {
    // Marks COM 1 as present, so COM1 is the port the dialog offers and opens.
    ports.mark(1);
    settings.word = 0x124;
    settings.readFromFile = true;
    ui::PortSetupLine setup;
    setup.port = &line.port;
    setup.clock = &line.clock;
    setup.owner = &owner;
    // Every change message the dialog reports is appended here in order, so tests can compare the
    // whole sequence.
    setup.message = [this](portsetup::ChangeMessage message) { messages.push_back(message); };
    dialog = std::make_unique<ui::ProtocolDialog>(settings, ports, folder.path().toStdString(),
                                                  dialogs, nullptr, setup, mode);
    // The dialog gets each port's device name from the rig's device map by COM number.
    dialog->setDeviceNames([this](int com) { return devices.device(com); });
  }
  // Adds a simulated controller at address with its own line settings and model (6 unless given).
  // It answers only when probed at exactly those settings. The reference lets a test check the
  // controller afterwards.
  sim::Controller& hide(int address, const sim::LinkSettings& settings, int model = 6) {
    sim::DeviceConfig config = line.device(address, model);
    config.link = settings;
    return line.addDevice(config);
  }
  // A missing control stops the run with its name instead of crashing later on a null pointer.
  template <typename T>
  T* get(const char* name) {
    T* widget = dialog->findChild<T*>(name);
    if (!widget) qFatal("no control %s", name);
    return widget;
  }
  // setCurrentIndex alone does not emit activated, which signals a user's choice. It is emitted by
  // hand so the dialog's choice handling runs.
  void choose(const char* list, int item) {
    auto* combo = get<QComboBox>(list);
    combo->setCurrentIndex(item);
    emit combo->activated(item);
  }
  // The item must exist; cell text is read as the dialog wrote it, padding included.
  QString cell(int row, int column) {
    return get<QTableWidget>("ResultTable")->item(row, column)->text();
  }
  bool searching() const { return dialog->searchPanel()->searching(); }
  bool changing() const { return dialog->changePanel()->running(); }

  QTemporaryDir folder;
  testing::ScriptedDialogs dialogs;
  testing::SimOnClock line;
  comm::SerialDeviceMap devices;
  comm::PortPresence ports;
  comm::CommSettings settings;
  // Shows who holds the port. The dialog sets it through setup.owner, and None means the line is
  // free.
  comm::PortOwner owner = comm::PortOwner::None;
  std::vector<portsetup::ChangeMessage> messages;
  std::unique_ptr<ui::ProtocolDialog> dialog;
};

// Collects a combo's items in order, for comparing whole lists.
QStringList itemsOf(QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

}  // namespace

class SearchPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void autoDetectOpensThePanelWithItsListsAndTexts() {
    Rig rig;
    rig.dialog->show();
    QVERIFY(!rig.get<QFrame>("DetectPL")->isVisible());
    QVERIFY(rig.get<QPushButton>("AutoDetectBt")->isEnabled());
    rig.get<QPushButton>("AutoDetectBt")->click();
    QVERIFY(rig.get<QFrame>("DetectPL")->isVisible());
    QVERIFY(!rig.get<QPushButton>("OKBt")->isVisible());
    QCOMPARE(rig.get<QLabel>("AutoDetectLb")->text(), QString("Pressed Start to begin detect"));
    QVERIFY(rig.get<QLabel>("TimeStamp")->isVisible());
    QVERIFY(!rig.get<QProgressBar>("DetectBar")->isVisible());
    QVERIFY(!rig.get<QFrame>("KMPAfterPL")->isVisible());
    QCOMPARE(rig.get<QPushButton>("SetStartBt")->text(), QString("START"));
    QVERIFY(!rig.get<QPushButton>("SETBt")->isEnabled());
    QCOMPARE(rig.get<QPushButton>("SetCloseBt")->text(), QString("CLOSE"));
    QCOMPARE(rig.get<QLabel>("ProtocolTitle1")->text(),
             QString("Address            Baud Rate        Bit Length"));
    QCOMPARE(rig.get<QLabel>("ProtocolTitle2")->text(),
             QString("Parity                Stop Bit               Protocol"));

    // Every search list starts with "UNKNOW" and must be at it when the panel opens.
    const std::pair<const char*, QStringList> lists[] = {
        {"AddrPreSet",
         {"UNKNOW", "01H~10H", "11H~20H", "21H~30H", "31H~40H", "41H~50H", "51H~60H", "61H~70H",
          "71H~80H", "81H~90H", "91H~A0H", "A1H~B0H", "B1H~C0H", "C1H~D0H", "D1H~E0H", "E1H~F0H",
          "F1H~F7H"}},
        {"BaudPreSet", {"UNKNOW", "9600", "19200", "38400", "4800", "2400"}},
        {"LengthPreSet", {"UNKNOW", "7 BITS", "8 BITS"}},
        {"ParityPreSet", {"UNKNOW", "ODD", "EVEN", "NONE"}},
        {"StopPreSet", {"UNKNOW", "1 STOP BIT", "2 STOP BITS"}},
        {"ProtocolPreSet", {"UNKNOW", "ASCII", "RTU"}},
    };
    for (const auto& [name, items] : lists) {
      QCOMPARE(itemsOf(rig.get<QComboBox>(name)), items);
      QCOMPARE(rig.get<QComboBox>(name)->currentIndex(), 0);
    }
    auto* table = rig.get<QTableWidget>("ResultTable");
    // The result table has 29 rows, headed 1 to 29.
    QCOMPARE(table->rowCount(), 29);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QString(" Address"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QString(" Communicate Protocol"));
    QCOMPARE(table->verticalHeaderItem(0)->text(), QString("1"));
    QCOMPARE(table->verticalHeaderItem(28)->text(), QString("29"));

    // RTU takes 8 bits; 8 bits with a parity bit take 1 stop bit.
    rig.choose("StopPreSet", 2);
    rig.choose("ParityPreSet", 2);
    rig.choose("ProtocolPreSet", 2);
    QCOMPARE(rig.get<QComboBox>("LengthPreSet")->currentText(), QString("8 BITS"));
    QCOMPARE(rig.get<QComboBox>("StopPreSet")->currentText(), QString("1 STOP BIT"));

    // CLOSE hides the search panel and brings OK back.
    rig.get<QPushButton>("SetCloseBt")->click();
    QVERIFY(!rig.get<QFrame>("DetectPL")->isVisible());
    QVERIFY(!rig.get<QLabel>("AutoDetectLb")->isVisible());
    QVERIFY(rig.get<QPushButton>("OKBt")->isVisible());
  }

  // 0x03 and 0x0C match the preset and lie in 01H~10H. 0x0D has other line settings and 0x11 lies
  // outside the group, so exactly 2 are found. Baud stays at UNKNOW, so five rates are tried: 5 ×
  // 16 = 80 probes.
  void searchListsTheControllersAndSetFillsTheSettings() {
    Rig rig;
    rig.hide(3, k9600E);
    rig.hide(0x0C, linkOf(19200, 7, comm::Parity::Even, 1, comm::Framing::Ascii));
    rig.hide(0x0D, linkOf(19200, 8, comm::Parity::None, 1, comm::Framing::Rtu));  // not preset
    rig.hide(0x11, k9600E);                                                       // other group
    rig.dialog->show();
    rig.get<QPushButton>("AutoDetectBt")->click();
    rig.choose("AddrPreSet", 1);
    rig.choose("LengthPreSet", 1);
    rig.choose("ParityPreSet", 2);
    rig.choose("StopPreSet", 1);
    rig.choose("ProtocolPreSet", 1);
    rig.get<QPushButton>("SetStartBt")->click();
    // The search holds the port while it runs.
    QCOMPARE(rig.owner, comm::PortOwner::PortSetup);
    QCOMPARE(rig.get<QPushButton>("SetStartBt")->text(), QString("CANCEL"));
    QVERIFY(rig.get<QProgressBar>("DetectBar")->isVisible());
    QCOMPARE(rig.get<QProgressBar>("DetectBar")->maximum(), 80);  // five rates of 16 addresses
    QCOMPARE(rig.get<QLabel>("AutoDetectLb")->text(), QString("COM01, 9600,7,E,1,ASCII"));
    // Runs the virtual clock until the search ends or the 600'000 limit is reached.
    QVERIFY(rig.line.runUntil([&] { return !rig.searching(); }, 600'000));

    QCOMPARE(rig.get<QLabel>("AutoDetectLb")->text(), QString("Search Completed,Found 2 items"));
    QCOMPARE(rig.get<QPushButton>("SetStartBt")->text(), QString("START"));
    QCOMPARE(rig.get<QLabel>("TimeStamp")->text(), QString("Estimate time left : 0 sec"));
    QCOMPARE(rig.get<QProgressBar>("DetectBar")->value(), 80);
    // Addresses are shown as two hex digits followed by H. The 9600 setting has a leading space,
    // so it lines up with "19200".
    QCOMPARE(rig.cell(0, 0), QString("03H"));
    QCOMPARE(rig.cell(0, 1), QString(" 9600,7,E,1,ASCII"));
    QCOMPARE(rig.cell(1, 0), QString("0CH"));
    QCOMPARE(rig.cell(1, 1), QString("19200,7,E,1,ASCII"));
    QCOMPARE(rig.cell(2, 0), QString());
    // A completed search gives the port back and closes it.
    QCOMPARE(rig.owner, comm::PortOwner::None);
    QVERIFY(!rig.line.port.isOpen());

    // A row with nothing in it picks nothing; the second find fills the lists.
    auto* table = rig.get<QTableWidget>("ResultTable");
    // Row 2 is empty, so clicking it leaves SET disabled. Clicking the 0x0C row fills the lists
    // with its settings and address group.
    emit table->cellClicked(2, 0);
    QVERIFY(!rig.get<QPushButton>("SETBt")->isEnabled());
    emit table->cellClicked(1, 1);
    QVERIFY(rig.get<QPushButton>("SETBt")->isEnabled());
    QCOMPARE(rig.get<QComboBox>("BaudPreSet")->currentText(), QString("19200"));
    QCOMPARE(rig.get<QComboBox>("AddrPreSet")->currentText(), QString("01H~10H"));
    // SET copies the pick into the radio buttons, and OK writes them to the settings word.
    rig.get<QPushButton>("SETBt")->click();
    rig.get<QPushButton>("SetCloseBt")->click();
    QVERIFY(rig.get<QRadioButton>("Baudrate3")->isChecked());  // 19200bps
    QCOMPARE(rig.get<QRadioButton>("Baudrate3")->text(), QString("19200bps"));
    QVERIFY(rig.get<QRadioButton>("Parity1")->isChecked());  // Even
    QVERIFY(rig.get<QRadioButton>("DataLen0")->isChecked());
    QVERIFY(rig.get<QRadioButton>("Format0")->isChecked());
    QVERIFY(rig.get<QRadioButton>("COM1")->isChecked());
    rig.get<QPushButton>("OKBt")->click();
    QCOMPARE(rig.settings.word, 0x134);  // COM1, 19200, 7, E, 1, ASCII
  }

  // The one controller runs at 38400 8N2 RTU. The presets fix the address group, 38400, no parity,
  // 2 stop bits and RTU; data length is not chosen because RTU forces 8 bits.
  void aSetToRtuLocksDataLength() {
    Rig rig;
    rig.hide(7, linkOf(38400, 8, comm::Parity::None, 2, comm::Framing::Rtu));
    rig.get<QPushButton>("AutoDetectBt")->click();
    const std::pair<const char*, int> presets[] = {{"AddrPreSet", 1},
                                                   {"BaudPreSet", 3},
                                                   {"ParityPreSet", 3},
                                                   {"StopPreSet", 2},
                                                   {"ProtocolPreSet", 2}};
    for (const auto& [name, item] : presets) rig.choose(name, item);
    rig.get<QPushButton>("SetStartBt")->click();
    QVERIFY(rig.line.runUntil([&] { return !rig.searching(); }, 60'000));
    // "  RTU" is padded to the width of "ASCII".
    QCOMPARE(rig.cell(0, 1), QString("38400,8,N,2,  RTU"));
    emit rig.get<QTableWidget>("ResultTable")->cellClicked(0, 0);
    rig.get<QPushButton>("SETBt")->click();
    QVERIFY(rig.get<QRadioButton>("Format1")->isChecked());
    QVERIFY(rig.get<QRadioButton>("DataLen1")->isChecked());
    // With RTU picked, the data length group is locked at 8 bits.
    QVERIFY(!rig.get<QGroupBox>("DataLen")->isEnabled());
    QVERIFY(rig.get<QRadioButton>("StopBit1")->isChecked());
    QVERIFY(rig.get<QRadioButton>("Baudrate4")->isChecked());
  }

  void cancelKeepsTheFindsPickableAndGivesTheLineBack() {
    Rig rig;
    rig.hide(1, linkOf(9600, 7, comm::Parity::Odd, 1, comm::Framing::Ascii));
    rig.get<QPushButton>("AutoDetectBt")->click();
    rig.get<QPushButton>("SetStartBt")->click();
    // Waits for the first find, then runs 1000 more on the clock so the search is still going when
    // the row is clicked.
    QVERIFY(rig.line.runUntil([&] { return !rig.cell(0, 0).isEmpty(); }));
    rig.line.runFor(1000);
    // Nothing is picked while the search runs.
    emit rig.get<QTableWidget>("ResultTable")->cellClicked(0, 0);
    QVERIFY(!rig.get<QPushButton>("SETBt")->isEnabled());
    // While searching, the START button reads CANCEL, so a second click aborts the search.
    rig.get<QPushButton>("SetStartBt")->click();
    QVERIFY(!rig.searching());
    QCOMPARE(rig.get<QLabel>("AutoDetectLb")->text(), QString("Search abort,Found 1 items"));
    QCOMPARE(rig.get<QPushButton>("SetStartBt")->text(), QString("START"));
    QCOMPARE(rig.owner, comm::PortOwner::None);
    QVERIFY(!rig.line.port.isOpen());
    // No reply timer may be left armed, so no late timeout can fire after the abort.
    QVERIFY(!rig.line.port.timerArmed(comm::PortTimer::Reply));
    emit rig.get<QTableWidget>("ResultTable")->cellClicked(0, 0);
    QVERIFY(rig.get<QPushButton>("SETBt")->isEnabled());

    // Started again and left with Cancel: the dialog closes and the line is free.
    rig.get<QPushButton>("SetStartBt")->click();
    QCOMPARE(rig.owner, comm::PortOwner::PortSetup);
    QCOMPARE(rig.cell(0, 0), QString());
    rig.dialog->reject();
    QCOMPARE(rig.owner, comm::PortOwner::None);
    QVERIFY(!rig.line.port.isOpen());
  }

  void aPortThatGoesAwayEndsTheSearch() {
    Rig rig;
    rig.hide(2, linkOf(9600, 7, comm::Parity::Odd, 1, comm::Framing::Ascii));
    rig.get<QPushButton>("AutoDetectBt")->click();
    rig.get<QPushButton>("SetStartBt")->click();
    QVERIFY(rig.line.runUntil([&] { return !rig.cell(0, 0).isEmpty(); }));
    // The port vanishes while searching. Its message is shown as given, and the search ends at
    // once.
    rig.line.port.vanish("COM1 (/dev/test-com1) is gone");
    QVERIFY(!rig.searching());
    QCOMPARE(rig.get<QLabel>("AutoDetectLb")->text(), QString("COM1 (/dev/test-com1) is gone"));
    QCOMPARE(rig.get<QPushButton>("SetStartBt")->text(), QString("START"));
    QCOMPARE(rig.owner, comm::PortOwner::None);
    // Lets pending events drain, after which the row found before the loss can still be picked.
    QVERIFY(rig.line.runUntilQuiet());
    emit rig.get<QTableWidget>("ResultTable")->cellClicked(0, 0);
    QVERIFY(rig.get<QPushButton>("SETBt")->isEnabled());
  }

  void aPortThatWillNotOpenSaysWhyAndHoldsNothing() {
    Rig rig;
    rig.get<QPushButton>("AutoDetectBt")->click();
    // The next open fails. Start reports the reason at once, holds no port and leaves the panel
    // enabled.
    rig.line.port.failNextOpen("COM1 (/dev/test-com1): permission denied");
    rig.get<QPushButton>("SetStartBt")->click();
    QVERIFY(!rig.searching());
    QCOMPARE(rig.get<QLabel>("AutoDetectLb")->text(),
             QString("COM1 (/dev/test-com1): permission denied"));
    QCOMPARE(rig.get<QPushButton>("SetStartBt")->text(), QString("START"));
    QCOMPARE(rig.owner, comm::PortOwner::None);
    QVERIFY(rig.get<QFrame>("DetectPL")->isEnabled());
  }
};

class ChangeFaceTest : public QObject {
  Q_OBJECT

 private slots:
  void opensOnThePcSettingsWithBothAddressesOne() {
    // In this mode the present and after lists both open on the PC's settings word (9600 7E1
    // ASCII), and both addresses are 1.
    Rig rig(portsetup::ProtocolDialogMode::DeviceProtocol);
    rig.dialog->show();
    QVERIFY(rig.get<QFrame>("DetectPL")->isVisible());
    QVERIFY(rig.get<QFrame>("KMPAfterPL")->isVisible());
    QVERIFY(!rig.get<QTableWidget>("ResultTable")->isVisible());
    QVERIFY(!rig.get<QPushButton>("SetStartBt")->isVisible());
    QVERIFY(!rig.get<QComboBox>("AddrPreSet")->isVisible());
    QVERIFY(rig.get<QLineEdit>("BeforeAddr")->isVisible());
    QVERIFY(rig.get<QPushButton>("SETBt")->isEnabled());
    QCOMPARE(rig.get<QLabel>("AutoDetectLb")->text(), QString("Press SET to change protocol"));
    QCOMPARE(rig.get<QProgressBar>("DetectBar")->maximum(), 3);
    QCOMPARE(rig.get<QLabel>("AFTERLB")->text(), QString("SET TO KMP"));
    QCOMPARE(rig.get<QCheckBox>("SyncChk")->text(),
             QString("Communication protocol Auto Synchronize"));
    QCOMPARE(rig.get<QCheckBox>("SyncChk")->toolTip(),
             QString("Check here if you want following device have the same protocol and "
                     "continue address"));
    QVERIFY(!rig.get<QCheckBox>("SyncChk")->isChecked());
    QCOMPARE(rig.get<QLineEdit>("BeforeAddr")->text(), QString("1"));
    QCOMPARE(rig.get<QLineEdit>("AfterAddr")->text(), QString("1"));
    const std::pair<const char*, const char*> shown[] = {
        {"BaudPreSet", "9600"},       {"AfterBaud", "9600"},       {"LengthPreSet", "7 BITS"},
        {"AfterLength", "7 BITS"},    {"ParityPreSet", "EVEN"},    {"AfterParity", "EVEN"},
        {"StopPreSet", "1 STOP BIT"}, {"AfterStop", "1 STOP BIT"}, {"ProtocolPreSet", "ASCII"},
        {"AfterProtocol", "ASCII"}};
    for (const auto& [name, text] : shown)
      QCOMPARE(rig.get<QComboBox>(name)->currentText(), QString(text));
    QCOMPARE(itemsOf(rig.get<QComboBox>("AfterBaud")),
             QStringList({"9600", "19200", "38400", "4800", "2400"}));
    QCOMPARE(itemsOf(rig.get<QComboBox>("AfterStop")), QStringList({"1 STOP BIT", "2 STOP BITS"}));

    // Address edits: digits 1..247 only, the last good value otherwise.
    auto* before = rig.get<QLineEdit>("BeforeAddr");
    // Each text is typed, then the edit must show the second value. "1x", "248" and "0" are
    // refused, so the last good "12" comes back. An empty text is accepted as empty.
    const std::pair<const char*, const char*> typed[] = {
        {"12", "12"}, {"1x", "12"}, {"248", "12"}, {"0", "12"}, {"247", "247"}, {"", ""}};
    for (const auto& [text, after] : typed) {
      before->setText(text);
      emit before->textEdited(text);
      QCOMPARE(before->text(), QString(after));
    }
    // SET with an empty address changes nothing and says why.
    rig.get<QPushButton>("SETBt")->click();
    QVERIFY(!rig.changing());
    QVERIFY(rig.line.port.written().empty());
    QCOMPARE(rig.get<QLabel>("AutoDetectLb")->text(),
             QString("Enter both addresses (1..247) first"));

    // RTU after takes 8 bits and, with parity, 1 stop bit.
    rig.choose("AfterStop", 1);
    rig.choose("AfterProtocol", 1);
    QCOMPARE(rig.get<QComboBox>("AfterLength")->currentText(), QString("8 BITS"));
    QCOMPARE(rig.get<QComboBox>("AfterStop")->currentText(), QString("1 STOP BIT"));
    // A present list at "UNKNOW" disables SET.
    rig.choose("BaudPreSet", 0);
    QVERIFY(!rig.get<QPushButton>("SETBt")->isEnabled());
  }

  void setChangesTheControllerThenSynchronizesAtItsNewSettings() {
    Rig rig(portsetup::ProtocolDialogMode::DeviceProtocol);
    // A model 2 controller at address 1 on the starting settings.
    sim::Controller& controller = rig.hide(1, k9600E, 2);
    rig.dialog->show();
    auto* after = rig.get<QLineEdit>("AfterAddr");
    // After settings: address 2, 19200, RTU, and the parity that reads back as NONE, with
    // synchronizing on.
    after->setText("2");
    emit after->textEdited("2");
    rig.choose("AfterBaud", 1);
    rig.choose("AfterProtocol", 1);
    rig.choose("AfterParity", 2);
    rig.get<QCheckBox>("SyncChk")->click();
    rig.get<QPushButton>("SETBt")->click();
    QVERIFY(rig.changing());
    QVERIFY(!rig.get<QFrame>("DetectPL")->isEnabled());
    QCOMPARE(rig.get<QLabel>("AutoDetectLb")->text(), QString("Device Protocol Changing"));
    QCOMPARE(rig.owner, comm::PortOwner::PortSetup);
    // A change is not cut off by the Escape key.
    rig.dialog->reject();
    QVERIFY(rig.dialog->isVisible());
    QVERIFY(rig.line.runUntil([&] { return !rig.changing(); }));

    QCOMPARE(rig.get<QLabel>("AutoDetectLb")->text(), QString("SET Protocol Success"));
    QVERIFY(rig.get<QFrame>("DetectPL")->isEnabled());
    // The bar ends at its maximum of 3.
    QCOMPARE(rig.get<QProgressBar>("DetectBar")->value(), 3);
    // Changing, then Synchronized, in that order.
    QCOMPARE(rig.messages,
             (std::vector<portsetup::ChangeMessage>{portsetup::ChangeMessage::Changing,
                                                    portsetup::ChangeMessage::Synchronized}));
    QCOMPARE(controller.address(), 2);
    QCOMPARE(controller.link().line.baudRate, 19200);
    QCOMPARE(controller.link().framing, comm::Framing::Rtu);
    // The face follows the controller: its present address and settings are the new ones.
    QCOMPARE(rig.get<QLineEdit>("BeforeAddr")->text(), QString("2"));
    const std::pair<const char*, const char*> shown[] = {{"BaudPreSet", "19200"},
                                                         {"LengthPreSet", "8 BITS"},
                                                         {"ParityPreSet", "NONE"},
                                                         {"StopPreSet", "1 STOP BIT"},
                                                         {"ProtocolPreSet", "RTU"}};
    for (const auto& [name, text] : shown)
      QCOMPARE(rig.get<QComboBox>(name)->currentText(), QString(text));
    // The settings write at 9600 7E1, the sync write to address 2 at 19200 8N1 RTU.
    const auto& written = rig.line.port.written();
    QVERIFY(written.size() >= 2);
    const std::string first(written[0].bytes.begin(), written[0].bytes.end());
    QCOMPARE(QString::fromStdString(first), QString(":0106470B023372\r\n"));
    QCOMPARE(written[1].bytes,
             (std::vector<std::uint8_t>{0x02, 0x06, 0x47, 0x22, 0x00, 0x01, 0xFC, 0x87}));
    QCOMPARE(rig.owner, comm::PortOwner::None);
    QVERIFY(!rig.line.port.isOpen());
    // The PC's own settings are not touched here.
    QCOMPARE(rig.settings.word, 0x124);
    rig.get<QPushButton>("SetCloseBt")->click();
    QVERIFY(!rig.dialog->isVisible());
  }

  // When the after values equal the present ones, SET reports success at once, writes nothing and
  // never takes the port.
  void nothingToChangeWritesNothing() {
    Rig rig(portsetup::ProtocolDialogMode::DeviceProtocol);
    rig.get<QPushButton>("SETBt")->click();
    QVERIFY(!rig.changing());
    QVERIFY(rig.line.port.written().empty());
    QCOMPARE(rig.get<QLabel>("AutoDetectLb")->text(), QString("SET Protocol Success"));
    QCOMPARE(rig.owner, comm::PortOwner::None);
  }

  // Nothing answers, so the change times out, the panel comes back enabled and no change message
  // is sent.
  void noControllerTimesOutAndTheFaceComesBack() {
    Rig rig(portsetup::ProtocolDialogMode::DeviceProtocol);
    auto* after = rig.get<QLineEdit>("AfterAddr");
    after->setText("9");
    emit after->textEdited("9");
    rig.get<QPushButton>("SETBt")->click();
    QVERIFY(rig.line.runUntil([&] { return !rig.changing(); }));
    QCOMPARE(rig.get<QLabel>("AutoDetectLb")->text(), QString("Timeout error,Fail to changed"));
    QVERIFY(rig.get<QFrame>("DetectPL")->isEnabled());
    QCOMPARE(rig.owner, comm::PortOwner::None);
    QVERIFY(rig.messages.empty());
  }
};

class ComButtonsTest : public QObject {
  Q_OBJECT

 private slots:
  // A port this user may not open says so on its button, and again when a search opens it.
  void aRefusedPortSaysWhichGroupToJoin() {
    // A refusal with no permission, with the owning group and the user who was refused.
    Rig rig;
    comm::DeviceAccess refused;
    refused.kind = comm::DeviceAccessKind::NoPermission;
    refused.owner = "root";
    refused.group = "dialout";
    refused.mode = 0660;
    refused.user = "tech";
    std::vector<std::string> asked;
    // The second callback gives the facts for a device path: a by-id name, the access result and
    // no third value. Every path asked about is recorded.
    rig.dialog->setDeviceNames([&](int com) { return rig.devices.device(com); },
                               [&](const std::string& device) {
                                 asked.push_back(device);
                                 return comm::DeviceFacts{
                                     "usb-FTDI_FT232R_USB_UART_A50285BI-if00-"
                                     "port0",
                                     refused, std::nullopt};
                               });
    // COM1's tooltip shows its path, its by-id path and the refusal with the group to join.
    QCOMPARE(
        rig.get<QRadioButton>("COM1")->toolTip(),
        QString("/dev/test-com1\n/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"
                "\nCannot be opened: permission denied.\nThe port belongs to group dialout, "
                "and tech is not in it.\nJoin the group with \"sudo usermod -aG dialout "
                "tech\", then log out and back in."));
    // COM2 has no device, and the facts are asked for only once, for COM1's path.
    QCOMPARE(rig.get<QRadioButton>("COM2")->toolTip(), QString("No device"));
    QCOMPARE(asked, std::vector<std::string>{"/dev/test-com1"});

    // accessProblem builds the refusal text. An open that fails with it must show it as given on
    // the label.
    const std::string refusal = comm::accessProblem("/dev/test-com1", refused);
    rig.get<QPushButton>("AutoDetectBt")->click();
    rig.line.port.failNextOpen(refusal);
    rig.get<QPushButton>("SetStartBt")->click();
    QVERIFY(!rig.searching());
    QCOMPARE(rig.get<QLabel>("AutoDetectLb")->text(), QString::fromStdString(refusal));
    QVERIFY(rig.get<QLabel>("AutoDetectLb")->text().contains("sudo usermod -aG dialout tech"));
  }
};

int main(int argc, char** argv) {
  // One application object serves all three test classes.
  app::Application application(argc, argv);
  int status = 0;
  {
    // Each test object lives only inside its own braces, so it is destroyed before the next class
    // runs. The exit status is ORed together, so it is non-zero when any class failed.
    SearchPanelTest test;
    status |= QTest::qExec(&test, argc, argv);
  }
  {
    ChangeFaceTest test;
    status |= QTest::qExec(&test, argc, argv);
  }
  {
    ComButtonsTest test;
    status |= QTest::qExec(&test, argc, argv);
  }
  return status;
}

#include "port_setup_dialog_test.moc"
