#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QVBoxLayout;

// The frame of the product editor's small dialogs: the fixed-size window
// headed by the product's name(specification) in bold, its fields, and the
// "확인 &O" / "취소 &C" row. OK accepts; a dialog that must settle its
// fields first overrides okClicked().
class ProductSideDialog : public QDialog {
    Q_OBJECT
protected:
    ProductSideDialog(const QString& name, const QString& caption, const QString& productText, QWidget* parent);
    // The layout the fields go into, under the heading.
    QVBoxLayout* body() const { return body_; }
    // Adds the OK / Cancel row under the fields and styles the window;
    // called once at the end of the subclass's constructor.
    void finish();
    virtual void okClicked() { accept(); }

private:
    QVBoxLayout* body_;
    QLabel* lblProdName_;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};
