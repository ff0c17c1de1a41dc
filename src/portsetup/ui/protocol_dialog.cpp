/*
 * Runs the port setup dialog as a Qt window: it shows a PcSettingsFace built from the stored
 * settings, keeps it in step with the radio buttons, and writes it back on OK. Radio buttons are
 * found by name, the group's object name plus the item index, so face indexes map straight onto
 * buttons. When a port and clock are given, the constructor creates either a SearchPanel or a
 * ChangePanel, wires the widgets to it, and copies its control states onto the widgets through
 * m_binder each time it reports a change. Every close goes through done, which holds off while a
 * protocol change runs and closes a running search.
 */
#include "portsetup/ui/protocol_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableWidget>

#include "portsetup/com_button_hints.h"
#include "ui_protocol_dialog.h"

namespace velkor::ui {

ProtocolDialog::ProtocolDialog(comm::CommSettings& settings, const comm::PortPresence& ports,
                               std::filesystem::path folder, comm::Dialogs& dialogs,
                               QWidget* parent, PortSetupLine line,
                               portsetup::ProtocolDialogMode mode)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(std::make_unique<Ui::Protocol>()),
      m_settings(settings),
      m_ports(ports),
      m_folder(std::move(folder)),
      m_dialogs(dialogs),
      m_binder(this) {
  // The generated form must exist before any findChild or m_ui lookup below.
  m_ui->setupUi(this);
  setModal(true);
  QPalette yellow = palette();
  yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x00));
  setPalette(yellow);
  setAutoFillBackground(true);

  // COM buttons are named "COM1" up to the highest COM number; each click hands its number to
  // chooseComPort along with the present ports.
  for (int com = 1; com <= comm::kMaxComNumber; ++com) {
    auto* button = findChild<QRadioButton*>("COM" + QString::number(com));
    connect(button, &QRadioButton::clicked, this,
            [this, com] { portsetup::chooseComPort(m_face, com, m_ports); });
  }
  for (int index = 0; index < 2; ++index) {
    auto* button = findChild<QRadioButton*>("Format" + QString::number(index));
    connect(button, &QRadioButton::toggled, this, [this, index](bool on) {
      // toggled fires for the button being switched off too; only the newly checked one acts.
      // readChoices comes first so the other groups' checks are not lost when chooseFormat
      // rewrites the face.
      if (!on) return;
      readChoices();
      portsetup::chooseFormat(m_face, index);
      showFace();
    });
  }
  connect(m_ui->OKBt, &QPushButton::clicked, this, &ProtocolDialog::okClicked);
  connect(m_ui->CancelBt, &QPushButton::clicked, this, &QDialog::reject);

  // Both port and clock are needed; without them neither panel is created, so m_search and
  // m_change stay null and no panel button is connected.
  const bool canProbe = line.port && line.clock;
  m_ui->AutoDetectBt->setEnabled(canProbe);
  formShow();
  if (!canProbe) return;
  // Only one panel is made per dialog: the mode picks the protocol change face or the search.
  if (mode == portsetup::ProtocolDialogMode::DeviceProtocol) {
    bindChange(line);
  } else {
    bindSearch(line);
  }
}

ProtocolDialog::~ProtocolDialog() {
  // The panels end what they run and give the line back; the face is gone by then.
  if (m_search) m_search->setOnChange(nullptr);
  // Members are destroyed in reverse order, so m_binder goes before the panels; with the callbacks
  // cleared, a panel ending its work cannot call into it.
  if (m_change) m_change->setOnChange(nullptr);
}

void ProtocolDialog::setDeviceNames(const std::function<std::string(int)>& deviceOfCom,
                                    const comm::DeviceInspector& inspect) {
  // Kept for portLine, which the panels use to open the chosen COM's device; the hints reach the
  // buttons through m_binder like any panel change.
  m_deviceOfCom = deviceOfCom;
  screen::ControlStates hints;
  portsetup::setComButtonHints(hints, deviceOfCom, inspect);
  m_binder.applyChanged(hints);
}

comm::LineSettings ProtocolDialog::portLine() const {
  comm::LineSettings line;
  line.comNumber = m_face.chosenCom;
  // COM 0 means none chosen: the device stays empty and the lookup is not called.
  if (m_deviceOfCom && m_face.chosenCom > 0) line.device = m_deviceOfCom(m_face.chosenCom);
  return line;
}

int ProtocolDialog::checkedIndex(QGroupBox* group, int items) {
  // Buttons are named group name plus index, such as "Baudrate0" to "Baudrate4"; the first checked
  // one wins, and none checked or none found gives 0.
  for (int i = 0; i < items; ++i) {
    auto* button = group->findChild<QRadioButton*>(group->objectName() + QString::number(i));
    if (button && button->isChecked()) return i;
  }
  return 0;
}

void ProtocolDialog::checkIndex(QGroupBox* group, int index) {
  auto* button = group->findChild<QRadioButton*>(group->objectName() + QString::number(index));
  // A missing button is skipped, so an out-of-range index leaves the group as it was.
  if (button) button->setChecked(true);
}

void ProtocolDialog::formShow() {
  // Rebuilds the face from the stored settings word and present ports, dropping any unsaved
  // choices.
  m_face = portsetup::pcSettingsOnShow(m_settings.word, m_ports);
  showFace();
}

void ProtocolDialog::showFace() {
  const auto& c = m_face.choice;
  checkIndex(m_ui->Baudrate, c.baudIndex);
  checkIndex(m_ui->Parity, c.parityIndex);
  checkIndex(m_ui->DataLen, c.dataIndex);
  checkIndex(m_ui->StopBit, c.stopIndex);
  {
    // Format signals are blocked so checking a Format button here does not rerun the toggled
    // handler, which would read the groups halfway through and apply chooseFormat again.
    const QSignalBlocker block0(findChild<QRadioButton*>("Format0"));
    const QSignalBlocker block1(findChild<QRadioButton*>("Format1"));
    checkIndex(m_ui->Format, c.formatIndex);
  }
  m_ui->DataLen->setEnabled(m_face.dataLengthEnabled);
  for (int com = 1; com <= comm::kMaxComNumber; ++com) {
    auto* button = findChild<QRadioButton*>("COM" + QString::number(com));
    // comEnabled is indexed by COM number, from 1 up to kMaxComNumber.
    button->setEnabled(m_face.comEnabled[com]);
    // With chosenCom 0, no COM button is checked here.
    if (com == m_face.chosenCom) button->setChecked(true);
  }
}

void ProtocolDialog::readChoices() {
  auto& c = m_face.choice;
  c.baudIndex = checkedIndex(m_ui->Baudrate, 5);
  c.parityIndex = checkedIndex(m_ui->Parity, 3);
  c.dataIndex = checkedIndex(m_ui->DataLen, 2);
  c.stopIndex = checkedIndex(m_ui->StopBit, 2);
  c.formatIndex = checkedIndex(m_ui->Format, 2);
}

void ProtocolDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show the program causes counts; spontaneous shows from the window system and
  // later shows do not repeat the message.
  if (m_shown || event->spontaneous()) return;
  m_shown = true;
  if (!m_face.message.empty()) {
    const std::string message(m_face.message);
    // Queued so the message box opens after the dialog is on screen, not inside its show event;
    // the text is copied, so a later change to m_face does not alter it.
    QMetaObject::invokeMethod(
        this, [this, message] { m_dialogs.inform(message); }, Qt::QueuedConnection);
  }
}

void ProtocolDialog::done(int result) {
  // A change under way is a few writes that end by themselves; it is not cut off halfway.
  if (m_change && m_change->running()) return;
  // OK, Cancel and the window's own close all end in done, so a running search is stopped here
  // before the dialog closes.
  if (m_search) m_search->close();
  QDialog::done(result);
}

void ProtocolDialog::okClicked() {
  readChoices();
  const std::string_view problem = portsetup::pcSettingsOk(m_face, m_settings, m_folder);
  // A problem is shown, but the dialog still closes as accepted.
  if (!problem.empty()) m_dialogs.inform(problem);
  accept();
}

// The search panel.

void ProtocolDialog::bindSearch(const PortSetupLine& line) {
  // Port and clock are non-null here, since the constructor binds only when both are set.
  m_search = std::make_unique<portsetup::SearchPanel>(*line.port, *line.clock, line.owner);
  m_search->setTraffic(line.traffic);
  m_search->setOnChange([this] { m_binder.applyChanged(m_search->controls()); });
  connect(m_ui->AutoDetectBt, &QPushButton::clicked, this, [this] { m_search->open(); });
  for (QComboBox* list : {m_ui->AddrPreSet, m_ui->BaudPreSet, m_ui->LengthPreSet,
                          m_ui->ParityPreSet, m_ui->StopPreSet, m_ui->ProtocolPreSet}) {
    // activated fires only when the user picks an item, not when the binder sets an index, so the
    // panel hears only user choices.
    connect(list, &QComboBox::activated, this, [this] { m_search->listClosed(readPresets()); });
  }
  connect(m_ui->SetStartBt, &QPushButton::clicked, this,
          [this] { m_search->startOrAbort(portLine()); });
  connect(m_ui->ResultTable, &QTableWidget::cellClicked, this,
          [this](int row, int) { m_search->pick(row + 1); });
  connect(m_ui->SETBt, &QPushButton::clicked, this, &ProtocolDialog::applyFind);
  connect(m_ui->SetCloseBt, &QPushButton::clicked, this, [this] { m_search->close(); });
}

portsetup::SearchPresets ProtocolDialog::readPresets() const {
  portsetup::SearchPresets p;
  // currentIndex is the preset item number itself, item 0 being the unknown entry, so no mapping
  // is needed.
  p.AddrPreSet = m_ui->AddrPreSet->currentIndex();
  p.BaudPreSet = m_ui->BaudPreSet->currentIndex();
  p.LengthPreSet = m_ui->LengthPreSet->currentIndex();
  p.ParityPreSet = m_ui->ParityPreSet->currentIndex();
  p.StopPreSet = m_ui->StopPreSet->currentIndex();
  p.ProtocolPreSet = m_ui->ProtocolPreSet->currentIndex();
  return p;
}

void ProtocolDialog::applyFind() {
  // Reading the buttons first gives apply the on-screen choice to start from, so any field the
  // find does not set keeps its shown value.
  readChoices();
  const comm::CommSettingsChoice picked = m_search->apply(m_face.choice);
  m_face.choice = picked;
  // The framing rule runs as for a click on Format.
  portsetup::chooseFormat(m_face, picked.formatIndex);
  showFace();
}

// The protocol change face.

void ProtocolDialog::bindChange(const PortSetupLine& line) {
  m_change = std::make_unique<portsetup::ChangePanel>(*line.port, *line.clock, line.owner);
  m_change->setTraffic(line.traffic);
  m_change->setMessenger(line.message);
  m_change->setOnChange([this] { m_binder.applyChanged(m_change->controls()); });
  connect(m_ui->BeforeAddr, &QLineEdit::textEdited, this,
          [this](const QString& text) { m_change->beforeAddressEdited(text.toStdString()); });
  connect(m_ui->AfterAddr, &QLineEdit::textEdited, this,
          [this](const QString& text) { m_change->afterAddressEdited(text.toStdString()); });
  // The present lists, the After lists and the sync box all report through readChangeLists, so the
  // panel always gets the whole set at once.
  for (QComboBox* list :
       {m_ui->BaudPreSet, m_ui->LengthPreSet, m_ui->ParityPreSet, m_ui->StopPreSet,
        m_ui->ProtocolPreSet, m_ui->AfterBaud, m_ui->AfterLength, m_ui->AfterParity,
        m_ui->AfterStop, m_ui->AfterProtocol}) {
    connect(list, &QComboBox::activated, this, [this] { m_change->listClosed(readChangeLists()); });
  }
  connect(m_ui->SyncChk, &QCheckBox::clicked, this,
          [this] { m_change->listClosed(readChangeLists()); });
  connect(m_ui->SETBt, &QPushButton::clicked, this, [this] { m_change->set(portLine()); });
  // SetCloseBt only rejects here; done still waits for a running change.
  connect(m_ui->SetCloseBt, &QPushButton::clicked, this, &QDialog::reject);
  // prepare runs last, after the change callback is in place, so any change it reports reaches
  // m_binder.
  m_change->prepare(m_settings);
}

portsetup::ChangeFace ProtocolDialog::readChangeLists() const {
  // Starts from the panel's own lists, so any field not read from a widget here keeps the panel's
  // value.
  portsetup::ChangeFace lists = m_change->lists();
  lists.present.BaudPreSet = m_ui->BaudPreSet->currentIndex();
  lists.present.LengthPreSet = m_ui->LengthPreSet->currentIndex();
  lists.present.ParityPreSet = m_ui->ParityPreSet->currentIndex();
  lists.present.StopPreSet = m_ui->StopPreSet->currentIndex();
  lists.present.ProtocolPreSet = m_ui->ProtocolPreSet->currentIndex();
  lists.AfterBaud = m_ui->AfterBaud->currentIndex();
  lists.AfterLength = m_ui->AfterLength->currentIndex();
  lists.AfterParity = m_ui->AfterParity->currentIndex();
  lists.AfterStop = m_ui->AfterStop->currentIndex();
  lists.AfterProtocol = m_ui->AfterProtocol->currentIndex();
  lists.SyncChk = m_ui->SyncChk->isChecked();
  return lists;
}

}  // namespace velkor::ui
