// The line traffic window in the program: opened from the monitor's VIEW menu over simulated
// controllers, one of them on a noisy line; its filters, its health table and its save, driven
// by control names.
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/velkor_app.h"
#include "app_on_rig.h"
#include "monitor/ui/monitor_window.h"
#include "test_support.h"
#include "traffic/ui/traffic_window.h"

using namespace velkor;

namespace {

// Column indexes into the TrafficTable, whose cells hold text: the slot column shows the slot
// number and the outcome column shows the outcome message.
constexpr int kSlotColumn = 2;
constexpr int kOutcomeColumn = 8;
constexpr int kReceivedColumn = 11;
// Indexes the HealthTable, not the TrafficTable, so it shares its value with kReceivedColumn
// without overlap.
constexpr int kAdviceColumn = 11;

// Splits the file on '\n'. A file that cannot be opened gives an empty vector. getline drops the
// '\n' but keeps a '\r', which is why the CSV header below is compared with a trailing "\r".
std::vector<std::string> linesOf(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

class TrafficWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void filtersHealthAndSaveOverANoisyLine() {
    QTemporaryDir folder;
    {
      // COM1 at 9600 7E1 ASCII, the demo line's settings.
      std::ofstream settings(std::filesystem::path(folder.path().toStdString()) / "SETDT.$$$");
      settings << 0x124;
    }
    testing::ScriptedDialogs dialogs;
    testing::SimRig rig;
    // The controller at address 7 is the one the monitor's slot 1 is pointed at below. The health
    // table and the saved rows both show it as address 7.
    sim::DeviceConfig noisy = rig.device(7, 1);
    // A fraction of replies gets corrupted (1.0 in the backup tests breaks every reply), so
    // checksum errors reach both the traffic table and the health table.
    noisy.faults.corrupt = 0.3;
    rig.addDevice(noisy);
    app::VelkorApp::Parts parts = testing::appPartsOn(rig, dialogs, folder);
    app::VelkorApp application(std::move(parts));
    // The settings file is read when the main window is first activated.
    application.mainWindow().show();
    // Sending the activation event directly makes the settings read happen without relying on the
    // platform to activate the shown window.
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&application.mainWindow(), &activation);
    QVERIFY(QTest::qWaitFor([&] { return application.shell().settings().readFromFile; }, 5000));

    ui::MonitorWindow& monitor = application.monitor().window();
    monitor.show();
    // Slot 1 is pointed at the noisy controller. Both run buttons are clicked so that two
    // controllers, 1 and 7, show up in the health table.
    monitor.findChild<QSpinBox*>("ComAddr1")->setValue(7);
    monitor.findChild<QPushButton*>("RunBt0")->click();
    monitor.findChild<QPushButton*>("RunBt1")->click();
    traffic::TrafficRing& ring = application.traffic().ring();
    // Waits for at least 400 transactions, twice the 200 rows the table is checked for, so the
    // table is full when the window opens.
    QVERIFY(rig.runUntil([&] { return ring.total() >= 400; }, 600'000));

    auto* entry = monitor.findChild<QAction*>("LINETRAFFIC1");
    QVERIFY(entry);
    QCOMPARE(entry->text(), QString("LINE TRAFFIC"));
    // Pending states are applied before the trigger so the menu action's state is current when it
    // fires.
    monitor.applyPendingStates();
    entry->trigger();
    ui::TrafficWindow& window = application.trafficWindow();
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), QString("Line traffic"));
    auto* table = window.findChild<QTableWidget*>("TrafficTable");
    auto* health = window.findChild<QTableWidget*>("HealthTable");
    QVERIFY(table && health);
    // Polls in real time for up to 5 s until the table holds its 200 rows.
    QVERIFY(QTest::qWaitFor([&] { return table->rowCount() == 200; }, 5000));

    // A long reply's bytes in lines of 16 ("3A 30 ... 30" is 47 characters), its row as high as
    // its lines.
    int longReplies = 0;
    for (int row = 0; row < table->rowCount(); ++row) {
      const QStringList lines = table->item(row, kReceivedColumn)->text().split('\n');
      // Each line has 16 bytes at most: 16 pairs of hex digits plus 15 spaces make 47 characters.
      for (const QString& line : lines) QVERIFY2(line.size() <= 47, qPrintable(line));
      if (lines.size() < 2) continue;
      ++longReplies;
      // A multi-line cell is only readable if its row is at least as tall as its line count times
      // the font's line spacing.
      QVERIFY(table->rowHeight(row) >= lines.size() * table->fontMetrics().lineSpacing());
    }
    QVERIFY(longReplies > 0);

    // Health: the noisy controller gets the wiring advice, the other none.
    QCOMPARE(health->rowCount(), 2);
    // The rows come in address order here: controller 1, whose advice is empty, then controller 7.
    QCOMPARE(health->item(0, 0)->text(), QString("1"));
    QCOMPARE(health->item(0, kAdviceColumn)->text(), QString());
    QCOMPARE(health->item(1, 0)->text(), QString("7"));
    QVERIFY2(health->item(1, kAdviceColumn)
                 ->text()
                 .endsWith(" of replies: check wiring, termination and ground"),
             qPrintable(health->item(1, kAdviceColumn)->text()));

    // Slot 1's checksum errors only.
    auto* slotFilter = window.findChild<QComboBox*>("SlotFilter");
    auto* outcomeFilter = window.findChild<QComboBox*>("OutcomeFilter");
    QCOMPARE(slotFilter->itemText(2), QString("Slot 1"));
    QCOMPARE(outcomeFilter->itemText(4), QString("Checksum error"));
    // setCurrentIndex does not emit activated, which Qt only emits on user interaction, so the
    // signal is emitted by hand to reach the window's filter handler.
    slotFilter->setCurrentIndex(2);
    emit slotFilter->activated(2);
    outcomeFilter->setCurrentIndex(4);
    emit outcomeFilter->activated(4);
    // A count strictly between 0 and the full 200 shows that the filter narrowed the rows without
    // emptying them.
    QVERIFY(table->rowCount() > 0);
    QVERIFY(table->rowCount() < 200);
    for (int row = 0; row < table->rowCount(); ++row) {
      QCOMPARE(table->item(row, kSlotColumn)->text(), QString("1"));
      QCOMPARE(table->item(row, kOutcomeColumn)->text(), QString("Received checksum error !!!"));
    }

    // Paused, the file has exactly what the filters let through.
    window.findChild<QPushButton*>("PauseBtn")->click();
    // After pausing, the same button offers to resume.
    QCOMPARE(window.findChild<QPushButton*>("PauseBtn")->text(), QString("Resume"));
    const auto file = std::filesystem::path(folder.path().toStdString()) / "noise.csv";
    // The scripted save dialog answers with this path instead of asking anyone.
    dialogs.file = file.string();
    window.findChild<QPushButton*>("SaveBtn")->click();
    // silent() means no message box was raised during the save. If one was, its text is printed as
    // the failure reason.
    QVERIFY2(dialogs.silent(), dialogs.first().c_str());
    const std::vector<std::string> lines = linesOf(file);
    QVERIFY(lines.size() >= 2);
    // The header ends in '\r' because rows end in CRLF and linesOf strips only the '\n'.
    QCOMPARE(lines[0],
             std::string("Time,Client,Slot,Address,Request,Function,Register,Count or value,"
                         "Outcome,Round trip ms,Sent,Received\r"));
    for (std::size_t i = 1; i < lines.size(); ++i) {
      // The client, slot and address fields are expected as "monitor", 1 and 7, which proves the
      // saved file follows the slot filter.
      QVERIFY2(lines[i].find(",monitor,1,7,") != std::string::npos, lines[i].c_str());
      QVERIFY2(lines[i].find(",Received checksum error !!!,") != std::string::npos,
               lines[i].c_str());
    }
  }
};

// QTEST_MAIN supplies main() with a QApplication. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TrafficWindowTest)
#include "traffic_window_test.moc"
