#pragma once
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// A cell formula of the kind the grids use: numbers, cell references,
// + - * / with parentheses, and SUM over ranges and values. References are
// written either A1 style ("E10*G10", "SUM($H$10:H42)") or R1C1 style
// ("RC5*RC7", "R[-1]C", "SUM(R10C8:R42C8)"), both in grid addressing
// (column 1 is A, row 1 the first data row).
//
// A reference is kept as the position it points at plus whether each part
// is relative, so copying a cell moves its relative references with it and
// inserting or deleting rows adjusts every reference like a spreadsheet does.
enum class FormulaError { None, Ref, DivZero, Cycle, Parse };

struct FormulaRef {
    int col = 0;
    int row = 0;
    bool absCol = false;
    bool absRow = false;
};

class Formula {
public:
    // nullopt with a message when the text is not a formula of this kind.
    static std::optional<Formula> parse(const QString& text, int col, int row, QString* error = nullptr);

    int col() const { return col_; }
    int row() const { return row_; }

    // The formula in A1 style without "=", every row number raised by
    // rowOffset (export writes header rows above the data).
    QString toA1(int rowOffset = 0) const;

    // The value for a cell reader that returns a cell's number and may set
    // an error (a reference outside the grid, a formula cell in error).
    using CellReader = std::function<double(int col, int row, FormulaError* error)>;
    double evaluate(const CellReader& cell, FormulaError* error) const;

    // Every referenced cell, ranges expanded; stops early when fn returns false.
    void forEachReference(const std::function<bool(int col, int row)>& fn) const;

    // Copying the cell by (dCol, dRow): relative references and the owner move.
    void moveBy(int dCol, int dRow);
    // Rows inserted before row `at` (count n): references at or below move down.
    void rowsInserted(int at, int n);
    // Rows at..at+n-1 removed: references into them become errors, ranges shrink.
    void rowsRemoved(int at, int n);
    void columnsInserted(int at, int n);
    void columnsRemoved(int at, int n);
    // The owner row moved by a sort: references to its own row follow it.
    void ownerRowMovedTo(int row);
    bool hasBrokenReference() const { return broken_; }

private:
    struct Token {
        enum Kind { Number, Ref, Range, Add, Sub, Mul, Div, Neg, Sum } kind = Number;
        double number = 0;
        FormulaRef a;
        FormulaRef b;
        int argc = 0;
    };
    friend class FormulaParser;
    std::vector<Token> rpn_;
    int col_ = 0;
    int row_ = 0;
    bool broken_ = false;
};

// "A".."XFD" for 1..16384.
QString ColumnLetters(int col);
