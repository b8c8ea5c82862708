#pragma once
#include <QColor>
#include <QHash>
#include <QString>
#include <QtGlobal>
#include <vector>

// What a cell holds and how the clerk may change it.
enum class CellType : quint8 {
    Edit,        // free text, editable unless locked
    StaticText,  // text the clerk never edits
    Number,      // a number with decimals and bounds
    CheckBox,    // 1 ticked, 0 not
};

// Which sides of a cell get a drawn border (printing and export).
enum CellBorder : quint8 {
    BorderNone = 0,
    BorderLeft = 1,
    BorderTop = 2,
    BorderRight = 4,
    BorderBottom = 8,
    BorderAll = 15,
};

// Everything about a cell except its value. Cells share their style through
// Sheet's style table, so a 50,000-row grid holds a handful of these.
struct CellStyle {
    CellType type = CellType::Edit;
    qint8 decimals = 0;
    bool thousands = true;
    bool negativeRed = false;
    bool blankZero = false;    // a number cell holding 0 shows nothing
    bool locked = false;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    quint8 borders = BorderNone;
    quint16 alignment = 0;     // Qt::Alignment; 0 follows the cell type
    float fontSize = 0;        // points; 0 is the sheet's font size
    QRgb back = 0;             // alpha 0: no colour of its own
    QRgb fore = 0;
    double minimum = -999999999999.0;
    double maximum = 999999999999.0;
    QString fontFamily;        // empty: the sheet's font

    bool hasBack() const { return qAlpha(back) != 0; }
    bool hasFore() const { return qAlpha(fore) != 0; }
    bool operator==(const CellStyle& o) const = default;
};

size_t qHash(const CellStyle& s, size_t seed = 0);

// Interned styles: equal styles get the same id, id 0 is the default style.
class StyleTable {
public:
    StyleTable();
    quint32 intern(const CellStyle& style);
    const CellStyle& at(quint32 id) const { return styles_[id]; }
    quint32 size() const { return quint32(styles_.size()); }
    void clear();
private:
    std::vector<CellStyle> styles_;
    QHash<CellStyle, quint32> index_;
};
