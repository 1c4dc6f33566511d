/*
 * Shows a value on one line, elided in the middle, and remembers how many shown characters before
 * the ellipsis come straight from the value. With that count, ValuePosition maps any place in the
 * shown text back to the value. ShowWhatFits runs on setValue and on every resize. Keyboard copy,
 * mouse selection and the context menu all copy through SelectedValue, so the part of the value
 * that elision hides is copied too.
 */
#include "ValueLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>

namespace {

// Enough to tell a value from its neighbour when the window is narrowest.
constexpr int kMinimumShownCharacters = 6;
// U+2026, the single-character ellipsis that QFontMetrics::elidedText inserts.
constexpr QChar kEllipsis(0x2026);

// The value on one line: each line break or tab becomes one space, so that
// places in it are places in the value.
QString OneLine(QString value) {
  for (QChar& character : value) {
    // Each character is replaced one for one, so the line keeps the value's length and positions.
    if (character == '\n' || character == '\r' || character == '\t') character = ' ';
  }
  return value;
}

}  // namespace

ValueLabel::ValueLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ValueLabel::setValue(const QString& value) {
  // A repeated value is skipped only once some text is shown.
  if (value == value_ && !text().isEmpty()) return;
  value_ = value;
  setToolTip(value);
  setAccessibleName(value);
  updateGeometry();
  ShowWhatFits();
}

QSize ValueLabel::sizeHint() const {
  const QMargins margins = contentsMargins();
  return {fontMetrics().horizontalAdvance(value_) + margins.left() + margins.right() + 2,
          QLabel::sizeHint().height()};
}

QSize ValueLabel::minimumSizeHint() const {
  const QMargins margins = contentsMargins();
  // For example, an average width of 7 gives 42 pixels. This is capped at the full value's width,
  // so a short value asks for no more than it needs.
  const int shortest = fontMetrics().averageCharWidth() * kMinimumShownCharacters;
  return {std::min(shortest, sizeHint().width()) + margins.left() + margins.right(),
          QLabel::minimumSizeHint().height()};
}

void ValueLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  ShowWhatFits();
}

void ValueLabel::ShowWhatFits() {
  const QString line = OneLine(value_);
  const QString shown =
      fontMetrics().elidedText(line, Qt::ElideMiddle, std::max(contentsRect().width(), 1));
  // When nothing is cut, the whole shown text counts as the prefix, and ValuePosition maps every
  // position to itself.
  shownPrefix_ = shown.size();
  if (shown != line) {
    // The ellipsis that stands for the middle: the value may hold one too.
    for (qsizetype at = shown.lastIndexOf(kEllipsis); at >= 0;
         at = at > 0 ? shown.lastIndexOf(kEllipsis, at - 1) : -1) {
      const qsizetype suffix = shown.size() - at - 1;
      if (line.startsWith(shown.left(at)) && line.endsWith(shown.right(suffix))) {
        shownPrefix_ = at;
        break;
      }
    }
  }
  setText(shown);
}

qsizetype ValueLabel::ValuePosition(qsizetype shownPosition) const {
  if (shownPosition <= shownPrefix_) return shownPosition;
  // For example, a 20-character value shown as "abc…xyz" (prefix 3): shown position 5 maps to 20 -
  // (7 - 5) = 18.
  return value_.size() - (text().size() - shownPosition);
}

QString ValueLabel::SelectedValue() const {
  const qsizetype start = selectionStart();
  // selectionStart is -1 when nothing is selected.
  if (start < 0) return {};
  const qsizetype from = ValuePosition(start);
  return value_.mid(from, ValuePosition(start + selectedText().size()) - from);
}

void ValueLabel::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy) && hasSelectedText()) {
    // Replaces QLabel's own copy, which would copy the shown text with its ellipsis.
    QApplication::clipboard()->setText(SelectedValue());
    event->accept();
    return;
  }
  QLabel::keyPressEvent(event);
}

void ValueLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  QClipboard* clipboard = QApplication::clipboard();
  // The primary selection is set only on platforms that have one.
  if (hasSelectedText() && clipboard->supportsSelection()) {
    clipboard->setText(SelectedValue(), QClipboard::Selection);
  }
}

void ValueLabel::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(tr("&Copy"), this, [this] {
    // Without a selection the whole value is copied, not the elided text.
    QApplication::clipboard()->setText(hasSelectedText() ? SelectedValue() : value_);
  });
  copy->setShortcut(QKeySequence::Copy);
  menu.addAction(tr("Select &All"), this, [this] { setSelection(0, text().size()); });
  menu.exec(event->globalPos());
}
