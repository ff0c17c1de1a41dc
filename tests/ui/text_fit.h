#pragma once

// Finds the texts a window cuts off: every visible control that shows a text is measured with the
// font it paints with, plus the margins its style draws around the text, against the room the
// control gives it (its own rectangle, less what its parents cut away).
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace velkor::testing {

// The widest value a field can be given, by its name, where its present text is not that value.
using WidestValues = QHash<QString, QString>;

namespace textfit {

// The part of the control its parents up to the window leave visible, in its own coordinates.
inline QRect visiblePart(const QWidget* w) {
  QRect visible = w->rect();
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    visible &= QRect(w->mapFrom(p, QPoint(0, 0)), p->size());
    if (p->isWindow()) break;
  }
  return visible;
}

// What a button shows: a single '&' marks a shortcut and is not drawn.
inline QString shownText(QString text) {
  text.replace(QLatin1String("&&"), QString(QChar(0x1)));
  text.remove(QLatin1Char('&'));
  text.replace(QChar(0x1), QLatin1Char('&'));
  return text;
}

inline int widthOf(const QFontMetrics& fm, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, fm.horizontalAdvance(line));
  return widest;
}

inline QString describe(const QWidget* w, const QString& text, int needed, int room) {
  const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                 : w->objectName();
  return QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(name, text).arg(needed).arg(room);
}

inline void checkLabel(const QLabel* label, const WidestValues& widest, QStringList& out) {
  const QString text = widest.value(label->objectName(), label->text());
  if (text.isEmpty() || !label->pixmap().isNull()) return;
  const QRect visible = visiblePart(label);
  QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                              -label->margin());
  if (label->indent() > 0) room.adjust(0, 0, -label->indent(), 0);
  room &= visible;
  const bool rich = label->textFormat() == Qt::RichText ||
                    (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
  if (label->wordWrap() || rich) {
    QTextDocument doc;
    doc.setDefaultFont(label->font());
    doc.setDocumentMargin(0);
    if (rich)
      doc.setHtml(text);
    else
      doc.setPlainText(text);
    if (!label->wordWrap()) {
      const int needed = static_cast<int>(std::ceil(doc.idealWidth()));
      if (needed > room.width()) out << describe(label, doc.toPlainText(), needed, room.width());
      return;
    }
    doc.setTextWidth(room.width());
    const int needed = static_cast<int>(std::ceil(doc.size().height()));
    if (needed > room.height())
      out << describe(label, text, needed, room.height()) + QStringLiteral(" in height");
    return;
  }
  const QFontMetrics fm = label->fontMetrics();
  const int needed = widthOf(fm, text);
  if (needed > room.width()) out << describe(label, text, needed, room.width());
  // Its one line is placed by the label's vertical alignment; the ink of its letters must lie
  // inside what the label and its parents show.
  if (text.contains(QLatin1Char('\n'))) return;
  const QRect box = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                   -label->margin(), -label->margin());
  int lineTop = box.top() + (box.height() - fm.height()) / 2;
  if (label->alignment() & Qt::AlignTop) lineTop = box.top();
  if (label->alignment() & Qt::AlignBottom) lineTop = box.bottom() + 1 - fm.height();
  const QRect ink = fm.tightBoundingRect(text).translated(0, lineTop + fm.ascent());
  if (ink.top() < visible.top() || ink.bottom() > visible.bottom())
    out << describe(label, text, ink.height(), visible.height()) + QStringLiteral(" in height");
}

inline void checkButton(const QAbstractButton* button, QStringList& out) {
  const QString text = shownText(button->text());
  if (text.isEmpty()) return;
  const QStyle* style = button->style();
  QStyleOptionButton opt;
  opt.initFrom(button);
  opt.text = text;
  const int visibleWidth = visiblePart(button).width();
  int margins = 0;
  if (qobject_cast<const QCheckBox*>(button)) {
    margins = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, button) +
              style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, button);
  } else if (qobject_cast<const QRadioButton*>(button)) {
    margins = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &opt, button) +
              style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &opt, button);
  } else if (auto* tool = qobject_cast<const QToolButton*>(button)) {
    if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()) return;
    margins = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, button) + 6;
  } else {
    margins = style->pixelMetric(QStyle::PM_ButtonMargin, &opt, button) +
              2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, button);
    if (!button->icon().isNull()) margins += button->iconSize().width() + 4;
  }
  const int needed = widthOf(button->fontMetrics(), text) + margins;
  if (needed > visibleWidth) out << describe(button, text, needed, visibleWidth);
}

// The width a line edit draws its text in.
inline int lineEditRoom(const QLineEdit* edit) {
  QStyleOptionFrame opt;
  opt.initFrom(edit);
  opt.rect = visiblePart(edit);
  opt.lineWidth =
      edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
  opt.midLineWidth = 0;
  opt.state |= QStyle::State_Sunken;
  const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
  const QMargins text = edit->textMargins();
  // QLineEdit keeps two pixels free on either side of its text.
  return contents.width() - text.left() - text.right() - 4;
}

inline void checkLineEdit(const QLineEdit* edit, const WidestValues& widest, QStringList& out) {
  if (qobject_cast<const QAbstractSpinBox*>(edit->parentWidget()) ||
      qobject_cast<const QComboBox*>(edit->parentWidget()))
    return;
  if (edit->echoMode() != QLineEdit::Normal) return;
  // A number box limited to a few characters can be given that many digits.
  const QString digits =
      edit->maxLength() <= 10 ? QString(edit->maxLength(), QLatin1Char('8')) : edit->text();
  const QString text = widest.value(edit->objectName(), digits);
  if (text.isEmpty()) return;
  const int needed = edit->fontMetrics().horizontalAdvance(text);
  const int room = lineEditRoom(edit);
  if (needed > room) out << describe(edit, text, needed, room);
}

inline void checkSpinBox(const QAbstractSpinBox* box, QStringList& out) {
  QStringList texts;
  if (auto* spin = qobject_cast<const QSpinBox*>(box)) {
    for (int v : {spin->minimum(), spin->maximum()})
      texts << spin->prefix() + QString::number(v) + spin->suffix();
  } else if (auto* spin = qobject_cast<const QDoubleSpinBox*>(box)) {
    for (double v : {spin->minimum(), spin->maximum()})
      texts << spin->prefix() + QString::number(v, 'f', spin->decimals()) + spin->suffix();
  } else {
    return;
  }
  const QLineEdit* edit = box->findChild<QLineEdit*>();
  if (!edit) return;
  const int room = lineEditRoom(edit);
  for (const QString& text : texts) {
    const int needed = box->fontMetrics().horizontalAdvance(text);
    if (needed > room) out << describe(box, text, needed, room);
  }
}

inline void checkComboBox(const QComboBox* combo, QStringList& out) {
  QStyleOptionComboBox opt;
  opt.initFrom(combo);
  opt.rect = visiblePart(combo);
  opt.editable = combo->isEditable();
  opt.frame = combo->hasFrame();
  opt.subControls = QStyle::SC_All;
  const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                     QStyle::SC_ComboBoxEditField, combo);
  // The label is drawn one pixel in from either side of the field.
  const int room = field.width() - 2;
  QString longest;
  int needed = 0;
  for (int i = 0; i < combo->count(); ++i) {
    const int w = combo->fontMetrics().horizontalAdvance(combo->itemText(i));
    if (w > needed) {
      needed = w;
      longest = combo->itemText(i);
    }
  }
  if (needed > room) out << describe(combo, longest, needed, room);
}

inline void checkGroupBox(const QGroupBox* box, QStringList& out) {
  const QString title = shownText(box->title());
  if (title.isEmpty()) return;
  QStyleOptionGroupBox opt;
  opt.initFrom(box);
  opt.text = box->title();
  opt.lineWidth = 1;
  opt.midLineWidth = 0;
  opt.textAlignment = box->alignment();
  opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  if (box->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
  if (box->isFlat()) opt.features |= QStyleOptionFrame::Flat;
  const QRect label =
      box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
  const QRect visible = visiblePart(box);
  if (label.right() > visible.right())
    out << describe(box, title, label.right() + 1, visible.right() + 1);
}

inline void checkHeader(const QHeaderView* header, QStringList& out) {
  const QAbstractItemModel* model = header->model();
  if (!model) return;
  const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  for (int i = 0; i < header->count(); ++i) {
    if (header->isSectionHidden(i)) continue;
    const QString text = model->headerData(i, header->orientation()).toString();
    if (text.isEmpty()) continue;
    const int needed = widthOf(header->fontMetrics(), text) + 2 * margin;
    const int room =
        header->orientation() == Qt::Horizontal ? header->sectionSize(i) : header->width();
    if (needed > room)
      out << describe(header, text, needed, room) + QStringLiteral(" (section %1)").arg(i);
  }
}

// The cells of a grid, its fixed row and column included; a cell clips its text at its edges.
inline void checkTableCells(const QTableWidget* table, QStringList& out) {
  const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
  for (int row = 0; row < table->rowCount(); ++row) {
    for (int column = 0; column < table->columnCount(); ++column) {
      const QTableWidgetItem* cell = table->item(row, column);
      if (!cell || cell->text().isEmpty()) continue;
      const QFont font = cell->data(Qt::FontRole).isValid() ? cell->font() : table->font();
      const int needed = widthOf(QFontMetrics(font), cell->text()) + 2 * margin;
      const int room = table->columnWidth(column);
      if (needed > room)
        out << describe(table, cell->text(), needed, room) +
                   QStringLiteral(" (row %1, column %2)").arg(row).arg(column);
    }
  }
}

}  // namespace textfit

// Gives the labels and fields named in `widest` their widest value and lets the window's layouts
// make room for it, as they do when the program shows that value.
inline void showWidest(QWidget* window, const WidestValues& widest) {
  for (auto it = widest.begin(); it != widest.end(); ++it) {
    QWidget* w = window->findChild<QWidget*>(it.key());
    if (auto* label = qobject_cast<QLabel*>(w)) label->setText(it.value());
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      edit->setMaxLength(std::max(edit->maxLength(), static_cast<int>(it.value().size())));
      edit->setText(it.value());
    }
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// One line per control whose text does not fit; empty when every text fits. A field limited to
// a few characters is measured with that many digits unless `widest` gives its widest value.
inline QStringList clippedTexts(const QWidget* window, const WidestValues& widest = {}) {
  QStringList out;
  QList<const QWidget*> widgets{window};
  for (const QWidget* w : window->findChildren<QWidget*>()) widgets << w;
  for (const QWidget* w : widgets) {
    if (!w->isVisible() || w->window() != window) continue;
    if (textfit::visiblePart(w).isEmpty()) continue;
    if (auto* label = qobject_cast<const QLabel*>(w)) {
      textfit::checkLabel(label, widest, out);
    } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
      textfit::checkButton(button, out);
    } else if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
      textfit::checkLineEdit(edit, widest, out);
    } else if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) {
      textfit::checkSpinBox(spin, out);
    } else if (auto* combo = qobject_cast<const QComboBox*>(w)) {
      textfit::checkComboBox(combo, out);
    } else if (auto* box = qobject_cast<const QGroupBox*>(w)) {
      textfit::checkGroupBox(box, out);
    } else if (auto* header = qobject_cast<const QHeaderView*>(w)) {
      textfit::checkHeader(header, out);
    } else if (auto* table = qobject_cast<const QTableWidget*>(w)) {
      textfit::checkTableCells(table, out);
    }
  }
  return out;
}

}  // namespace velkor::testing
