// "Compare with file..." in the monitor's FILE menu against simulated controllers on virtual
// time: a backup file saved through the menus, one register changed at the controller, and the
// window listing exactly that parameter; a refused file and a file of another model.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "app/monitor_session.h"
#include "monitor/ui/monitor_window.h"
#include "params/ui/compare_window.h"
#include "sim/controller.h"
#include "test_support.h"

using namespace velkor;

namespace {

// The monitor on the four simulated controllers, addresses 1 to 4 in the address boxes.
struct Monitor {
  Monitor() : session(rig.port, rig.clock, &owner, dialogs) {
    comm::LineSettings line;
    line.device = "/dev/test-com1";
    line.comNumber = 1;
    session.line().setLine({line, comm::Framing::Ascii});
    window().show();
    for (int slot = 0; slot < 4; ++slot) {
      window().findChild<QSpinBox*>("ComAddr" + QString::number(slot))->setValue(slot + 1);
    }
  }
  ui::MonitorWindow& window() { return session.window(); }
  QAction* action(const char* name) { return window().findChild<QAction*>(name); }
  void connectSlot(int slot) {
    window().findChild<QPushButton*>("RunBt" + QString::number(slot))->click();
  }
  // Until the selected controller's parameters have been read from the start once more: a block
  // read under way may end first, so two are waited for.
  bool readAll() {
    for (int i = 0; i < 2; ++i) {
      monitor::ReadRegisters& read = session.state().SelectedRegisters;
      read.blockSeen = false;
      read.Complete = false;
      session.engine().readParametersAgain();
      if (!rig.runUntil([&read] { return read.Complete; }, 120'000)) return false;
    }
    return true;
  }
  // The compare window's table, row by row.
  std::vector<std::vector<std::string>> rows() {
    auto* table = session.compareWindow().findChild<QTableWidget*>("CompareTable");
    std::vector<std::vector<std::string>> out;
    for (int r = 0; r < table->rowCount(); ++r) {
      std::vector<std::string> row;
      for (int c = 0; c < table->columnCount(); ++c) {
        row.push_back(table->item(r, c)->text().toStdString());
      }
      out.push_back(row);
    }
    return out;
  }
  QString label(const char* name) {
    return session.compareWindow().findChild<QLabel*>(name)->text();
  }

  testing::SimRig rig;
  testing::ScriptedDialogs dialogs;
  comm::PortOwner owner = comm::PortOwner::None;
  app::MonitorSession session;
};

}  // namespace

class CompareWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void theEntryIsTheLastOfTheFileMenu() {
    Monitor m;
    auto* file = m.window().findChild<QMenu*>("FILE1");
    QVERIFY(file);
    QCOMPARE(file->actions().last()->objectName(), QString("COMPAREFILE1"));
    QCOMPARE(file->actions().last()->text(), QString::fromUtf8("Compare with file\u2026"));
  }

  void nothingIsComparedBeforeTheControllerIsRead() {
    Monitor m;
    m.dialogs.file = "/nonexistent.par";
    m.action("COMPAREFILE1")->trigger();
    QCOMPARE(m.dialogs.informed,
             std::vector<std::string>{
                 "Connect the controller and wait until its parameters are read, then compare."});
    QVERIFY(!m.session.compareWindow().isVisible());
  }

  void aChangedRegisterIsTheOneRowAndARefusedFileIsSaid() {
    Monitor m;
    m.connectSlot(1);  // model code 1 at address 2, firmware 0x0150
    auto* upload = m.action("UPLOAD1");
    // Its firmware version, which the file's trailer keeps, comes with the status after the
    // first block read.
    QVERIFY(m.rig.runUntil([&] {
      m.window().applyPendingStates();
      return upload->isEnabled() && m.session.state().SelectedRegisters.Complete;
    }));
    upload->trigger();
    QVERIFY(m.rig.runUntil(
        [&] {
          QCoreApplication::processEvents();
          return !m.dialogs.informed.empty();
        },
        120'000));
    QTemporaryDir folder;
    const QString saved = folder.filePath("two.par");
    m.dialogs.file = saved.toStdString();
    m.action("SAVEAS1")->trigger();
    QVERIFY(QFile::exists(saved));

    // Pb 20.0 becomes 33.3 at the controller's keys.
    m.rig.simLine.deviceAt(2)->frontPanelEdit(0x470C, 333);
    QVERIFY(m.readAll());
    m.dialogs.informed.clear();
    m.dialogs.captions.clear();
    m.action("COMPAREFILE1")->trigger();
    QVERIFY(m.dialogs.informed.empty());
    ui::CompareWindow& window = m.session.compareWindow();
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), QString("Compare with file: two.par"));
    QCOMPARE(m.rows(), (std::vector<std::vector<std::string>>{{"Pb", "33.3", "20.0"}}));
    auto* table = window.findChild<QTableWidget*>("CompareTable");
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("Controller"));
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QString("File"));
    QCOMPARE(m.label("SummaryLb"), QString("1 parameter differs"));
    QCOMPARE(m.label("NotesLb"),
             QString("5 parameters of controller are not in file and were not compared"));

    // A file cut short: the message OPEN shows, and the table stays as it was.
    const QString cut = folder.filePath("cut.par");
    QFile cutFile(cut);
    QVERIFY(cutFile.open(QIODevice::WriteOnly));
    cutFile.write(QByteArray(100, '\0'));
    cutFile.close();
    m.dialogs.file = cut.toStdString();
    m.action("COMPAREFILE1")->trigger();
    QCOMPARE(m.dialogs.informed, std::vector<std::string>{"File data length or content error !"});
    QCOMPARE(m.dialogs.captions, std::vector<std::string>{"File Error"});
    QCOMPARE(m.rows().size(), std::size_t{1});

    // The same file against the model code 6 controller at address 1.
    m.connectSlot(0);
    m.session.engine().selectSlot(0);
    QVERIFY(m.readAll());
    m.dialogs.file = saved.toStdString();
    m.action("COMPAREFILE1")->trigger();
    QVERIFY(m.label("NotesLb").startsWith(
        "Model code differs: controller 6, file 1\nFirmware differs: controller 2.50, file 1.50"));
  }
};

QTEST_MAIN(CompareWindowTest)
#include "compare_window_test.moc"
