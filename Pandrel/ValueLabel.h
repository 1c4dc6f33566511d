// A value the window shows on one line. When it does not fit it is cut in
// the middle with an ellipsis, never silently; the whole value is in its
// tooltip and is what assistive technology reads. It can be selected with
// the keyboard and the mouse, and what is copied is the part of the whole
// value that the selection covers, the hidden middle included.
#ifndef KVE_PANDREL_VALUE_LABEL_H
#define KVE_PANDREL_VALUE_LABEL_H

#include <QLabel>
#include <QString>

class ValueLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ValueLabel(QWidget* parent = nullptr);

  void setValue(const QString& value);
  const QString& value() const { return value_; }
  // Whether the shown text is cut.
  bool IsElided() const { return text().size() != value_.size(); }
  // The part of the value the selection covers; empty without one.
  QString SelectedValue() const;

  // As wide as the whole value; as narrow as a few characters.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ShowWhatFits();
  // The place in the value of a place in the shown text.
  qsizetype ValuePosition(qsizetype shownPosition) const;

  QString value_;
  qsizetype shownPrefix_ = 0;  // characters of the value before the ellipsis
};

#endif
