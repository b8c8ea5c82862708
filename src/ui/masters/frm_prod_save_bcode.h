#pragma once
#include "ui/masters/product_side_dialog.h"

#include <QStringList>
#include <array>

class HCText;
class QLabel;
class QPushButton;

// "바코드 추가등록": the product's main barcode and its five further ones,
// two columns of three, read left to right. OK hands all six back as they
// were typed; the editor's save checks the main one.
class FrmProd_save_bcode : public ProductSideDialog {
    Q_OBJECT
public:
    static constexpr int kFields = 6;
    // `productText`: name(specification); `barcodes`: main barcode first.
    FrmProd_save_bcode(const QString& productText, const QStringList& barcodes, QWidget* parent = nullptr);
    // The six fields, main barcode first.
    QStringList barcodes() const;
    HCText* field(int i) const { return fields_[size_t(i)]; }

private:
    std::array<HCText*, kFields> fields_{};
};
