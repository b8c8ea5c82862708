/*
 * Builds the product editor's small fixed-size dialogs: the constructor sets the name, caption and
 * bold product heading, and finish(), called after the subclass has added its fields, adds the
 * OK/Cancel row and styles the window.
 */
#include "ui/masters/product_side_dialog.h"

#include "ui/controls/form_style.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ProductSideDialog::ProductSideDialog(const QString& name, const QString& caption, const QString& productText,
                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(name);
    setWindowTitle(caption);
    body_ = new QVBoxLayout(this);
    // The window takes the layout's size and cannot be resized by the clerk.
    body_->setSizeConstraint(QLayout::SetFixedSize);
    lblProdName_ = DialogHeading(productText, this);
    lblProdName_->setObjectName(QStringLiteral("lblProdName"));
    body_->addWidget(lblProdName_);
}

void ProductSideDialog::finish()
{
    body_->addLayout(OkCancelRow(this, &btnOK_, &btnCancel_));
    // Called through a lambda at click time, after construction has finished, so the subclass's
    // okClicked override is the one that runs.
    connect(btnOK_, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    DecorateForm(this, true);
}
