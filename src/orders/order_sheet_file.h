#pragma once
#include "workbook/workbook_reader.h"
#include "orders/order_grid.h"

#include <QString>
#include <QStringList>

// The order sheet file as the import window loads it: the probe with its
// messages, the sheet list (with the reader's log "ILOGFILE.TXT" in the
// program folder), and one sheet turned into the import's grid. Every
// failure has shown its message through the Prompter when a call returns
// false.
class OrderSheetFile {
public:
    bool open(const QString& path);
    void close() { reader_.close(); }
    bool isOpen() const { return reader_.isOpen(); }
    const QStringList& sheetNames() const { return reader_.sheetNames(); }
    int sheetIndex(const QString& name) const { return reader_.sheetIndex(name); }
    // Row 1 of the sheet becomes the column headers.
    bool loadSheet(int index, OrderGrid* grid);

    static const QString kNotWorkbookMessage;
    static const QString kCannotOpenMessage;
    static const QString kNoSheetListMessage;
    static const QString kLoadFailedMessage;
    // A sheet name with "우수" in it is the good grade.
    static bool isGoodGradeSheet(const QString& sheetName);

private:
    WorkbookReader reader_;
};
