#pragma once

#include <QLineEdit>

namespace novantara::forms {

class TextBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent);

    // Keep the selection while another control has the focus; showSelection() gives the
    // palette that shows it.
    void setKeepsSelection(bool keep);
    // Gives pal the inactive selection colours of a box that keeps its selection or not.
    static void showSelection(QPalette &pal, bool keep);
    bool keepsSelection() const { return keepsSelection_; }

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool keepsSelection_ = false;
};

} // namespace novantara::forms
