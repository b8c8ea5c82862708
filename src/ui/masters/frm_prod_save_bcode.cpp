/*
 * Builds the dialog's six barcode fields from the list it is given and reads them back in the same
 * order, main barcode first. The base dialog's finish() is called only after the grid is in place.
 */
#include "ui/masters/frm_prod_save_bcode.h"

#include "ui/controls/form_style.h"
#include "ui/controls/hc_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FrmProd_save_bcode::FrmProd_save_bcode(const QString& productText, const QStringList& barcodes, QWidget* parent)
    : ProductSideDialog(QStringLiteral("FrmProd_save_bcode"), QStringLiteral("바코드 추가등록"), productText, parent)
{

    auto* grid = new QGridLayout;
    for (int i = 0; i < kFields; ++i) {
        auto* caption = new QLabel(i == 0 ? QStringLiteral("바코드") : QStringLiteral("바코드%1").arg(i + 1), this);
        HCText* f = new HCText(this);
        f->setObjectName(QStringLiteral("htField%1").arg(i));
        f->setIMEMode(8);
        f->setMaxLength(20);
        // If the list has fewer than six entries, the rest of the fields start empty, because
        // QStringList::value returns an empty string past the end.
        f->setText(barcodes.value(i));
        f->setMinimumWidth(150);
        caption->setBuddy(f);
        fields_[size_t(i)] = f;
        // Field i goes to row i/2 and column pair (i%2)*2. For example, the fourth field (i = 3)
        // sits in row 1, with its caption in column 2 and the field in column 3.
        grid->addWidget(caption, i / 2, (i % 2) * 2);
        grid->addWidget(f, i / 2, (i % 2) * 2 + 1);
    }
    body()->addLayout(grid);
    finish();
}

QStringList FrmProd_save_bcode::barcodes() const
{
    QStringList out;
    for (const HCText* f : fields_) out << f->Text();
    return out;
}
