#pragma once

#include <QPlainTextEdit>

// Read-only text with a gutter of line numbers and a vertical line after a
// given column, for fixed-width receipt text.
class PreviewTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit PreviewTextView(QWidget* parent = nullptr);

    void setRightEdge(int column);
    int rightEdge() const { return rightEdge_; }
    int gutterWidth() const;
    void paintGutter(QPaintEvent* e);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QWidget* gutter_;
    int rightEdge_ = 40;
};
