#include "portsetup/ui/protocol_dialog.h"

#include <QRadioButton>
#include <QShowEvent>

#include "ui_protocol_dialog.h"

namespace velkor::ui {

ProtocolDialog::ProtocolDialog(comm::CommSettings& settings, const comm::PortPresence& ports,
                               std::filesystem::path folder, comm::Dialogs& dialogs,
                               QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(std::make_unique<Ui::Protocol>()),
      m_settings(settings),
      m_ports(ports),
      m_folder(std::move(folder)),
      m_dialogs(dialogs) {
  m_ui->setupUi(this);
  setModal(true);
  QPalette yellow = palette();
  yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x00));
  setPalette(yellow);
  setAutoFillBackground(true);

  for (int com = 1; com <= comm::kMaxComNumber; ++com) {
    auto* button = findChild<QRadioButton*>("COM" + QString::number(com));
    connect(button, &QRadioButton::clicked, this,
            [this, com] { portsetup::chooseComPort(m_face, com, m_ports); });
  }
  for (int index = 0; index < 2; ++index) {
    auto* button = findChild<QRadioButton*>("Format" + QString::number(index));
    connect(button, &QRadioButton::toggled, this, [this, index](bool on) {
      if (!on) return;
      readChoices();
      portsetup::chooseFormat(m_face, index);
      showFace();
    });
  }
  connect(m_ui->OKBt, &QPushButton::clicked, this, &ProtocolDialog::okClicked);
  connect(m_ui->CancelBt, &QPushButton::clicked, this, &QDialog::reject);
  formShow();
}

ProtocolDialog::~ProtocolDialog() = default;

void ProtocolDialog::setDeviceNames(const std::function<std::string(int)>& deviceOfCom) {
  for (int com = 1; com <= comm::kMaxComNumber; ++com) {
    auto* button = findChild<QRadioButton*>("COM" + QString::number(com));
    const std::string device = deviceOfCom ? deviceOfCom(com) : std::string();
    button->setToolTip(device.empty() ? QStringLiteral("No device")
                                      : QString::fromStdString(device));
  }
}

int ProtocolDialog::checkedIndex(QGroupBox* group, int items) {
  for (int i = 0; i < items; ++i) {
    auto* button = group->findChild<QRadioButton*>(group->objectName() + QString::number(i));
    if (button && button->isChecked()) return i;
  }
  return 0;
}

void ProtocolDialog::checkIndex(QGroupBox* group, int index) {
  auto* button = group->findChild<QRadioButton*>(group->objectName() + QString::number(index));
  if (button) button->setChecked(true);
}

void ProtocolDialog::formShow() {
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
    const QSignalBlocker block0(findChild<QRadioButton*>("Format0"));
    const QSignalBlocker block1(findChild<QRadioButton*>("Format1"));
    checkIndex(m_ui->Format, c.formatIndex);
  }
  m_ui->DataLen->setEnabled(m_face.dataLengthEnabled);
  for (int com = 1; com <= comm::kMaxComNumber; ++com) {
    auto* button = findChild<QRadioButton*>("COM" + QString::number(com));
    button->setEnabled(m_face.comEnabled[com]);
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
  if (m_shown || event->spontaneous()) return;
  m_shown = true;
  if (!m_face.message.empty()) {
    const std::string message(m_face.message);
    QMetaObject::invokeMethod(
        this, [this, message] { m_dialogs.inform(message); }, Qt::QueuedConnection);
  }
}

void ProtocolDialog::okClicked() {
  readChoices();
  const std::string_view problem = portsetup::pcSettingsOk(m_face, m_settings, m_folder);
  if (!problem.empty()) m_dialogs.inform(problem);
  accept();
}

}  // namespace velkor::ui
