/*
 * Parses formula text with +, -, *, /, unary signs, parentheses, numbers, cell references and SUM
 * into a postfix token list held by a Formula, then works on that list: evaluating it through a
 * cell-reading callback, writing it back as A1 text, visiting its references, and keeping
 * references right when the formula is copied or rows and columns are inserted, removed or moved.
 * References are stored as plain column and row numbers with absolute flags; relative R1C1 parts
 * are resolved against the owning cell while parsing. A reference that loses its target gets row
 * or column 0, sets broken_ and prints as #REF!.
 */
#include "grid/formula.h"

#include <QRegularExpression>
#include <cmath>

QString ColumnLetters(int col)
{
    // Bijective base 26: 28 gives rem 1 ('B'), then col 1 gives 'A', so "AB"; 0 or less gives an
    // empty string.
    QString out;
    while (col > 0) {
        const int rem = (col - 1) % 26;
        out.prepend(QChar(u'A' + rem));
        col = (col - 1) / 26;
    }
    return out;
}

class FormulaParser {
public:
    FormulaParser(const QString& text, int col, int row) : s_(text), col_(col), row_(row) {}

    bool run(Formula* f, QString* error)
    {
        skipSpace();
        // A leading '=' is optional; anything other than spaces left after the expression is an
        // error.
        if (peek() == u'=') { ++i_; }
        if (!expr()) return fail(error);
        skipSpace();
        if (i_ != s_.size()) {
            error_ = QStringLiteral("unexpected '%1'").arg(s_.mid(i_, 1));
            return fail(error);
        }
        // The formula is filled only on success, so a failed parse leaves f as it was.
        f->rpn_ = std::move(out_);
        f->col_ = col_;
        f->row_ = row_;
        return true;
    }

private:
    using Token = Formula::Token;

    bool fail(QString* error)
    {
        // Paths that fail without a message, such as a lone '.', report "not a formula".
        if (error) *error = error_.isEmpty() ? QStringLiteral("not a formula") : error_;
        return false;
    }
    QChar peek() const { return i_ < s_.size() ? s_[i_] : QChar(); }
    void skipSpace()
    {
        while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
    }
    bool accept(char16_t c)
    {
        // Spaces are skipped before every accepted character, so operators and parentheses may be
        // surrounded by spaces.
        skipSpace();
        if (peek() == c) {
            ++i_;
            return true;
        }
        return false;
    }
    void push(Token::Kind k, int argc = 0)
    {
        Token t;
        t.kind = k;
        t.argc = argc;
        out_.push_back(t);
    }

    bool expr()
    {
        if (!term()) return false;
        for (;;) {
            // Operators are pushed after their right operand, which keeps chains left-associative:
            // "1-2-3" becomes 1 2 Sub 3 Sub.
            if (accept(u'+')) {
                if (!term()) return false;
                push(Token::Add);
            } else if (accept(u'-')) {
                if (!term()) return false;
                push(Token::Sub);
            } else {
                return true;
            }
        }
    }
    bool term()
    {
        if (!unary()) return false;
        for (;;) {
            if (accept(u'*')) {
                if (!unary()) return false;
                push(Token::Mul);
            } else if (accept(u'/')) {
                if (!unary()) return false;
                push(Token::Div);
            } else {
                return true;
            }
        }
    }
    bool unary()
    {
        // A minus binds to the unary that follows, so "-2*3" negates 2 before multiplying; a
        // leading plus adds no token.
        if (accept(u'-')) {
            if (!unary()) return false;
            push(Token::Neg);
            return true;
        }
        if (accept(u'+')) return unary();
        return primary();
    }
    bool primary()
    {
        skipSpace();
        if (accept(u'(')) {
            if (!expr()) return false;
            if (!accept(u')')) {
                error_ = QStringLiteral("missing ')'");
                return false;
            }
            return true;
        }
        const QChar c = peek();
        if (c.isDigit() || c == u'.') return number();
        // \G with the anchored match option lets the pattern match only at i_, not anywhere later
        // in the text; spaces between SUM and '(' are allowed.
        static const QRegularExpression sumRe(QStringLiteral("\\GSUM\\s*\\("),
                                              QRegularExpression::CaseInsensitiveOption);
        const auto m = sumRe.match(s_, i_, QRegularExpression::NormalMatch,
                                   QRegularExpression::AnchorAtOffsetMatchOption);
        if (m.hasMatch()) {
            i_ = m.capturedEnd();
            return sum();
        }
        FormulaRef ref;
        if (!reference(&ref)) {
            if (error_.isEmpty()) error_ = QStringLiteral("unexpected '%1'").arg(s_.mid(i_, 1));
            return false;
        }
        Token t;
        t.kind = Token::Ref;
        t.a = ref;
        out_.push_back(t);
        return true;
    }
    bool number()
    {
        // Accepts "12", ".5", "1.5" and exponents such as "1e-3"; a lone "." does not match, and
        // number() then fails without a message.
        static const QRegularExpression re(QStringLiteral("\\d*\\.?\\d+(?:[eE][-+]?\\d+)?|\\d+\\."));
        const auto m = re.match(s_, i_, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch()) return false;
        Token t;
        t.kind = Token::Number;
        t.number = m.captured().toDouble();
        out_.push_back(t);
        i_ = m.capturedEnd();
        return true;
    }
    bool sum()
    {
        int argc = 0;
        // SUM() with no arguments pushes Sum with argc 0, which evaluates to 0.
        if (accept(u')')) {
            push(Token::Sum, 0);
            return true;
        }
        do {
            const qsizetype start = i_;
            FormulaRef a, b;
            skipSpace();
            // An argument is first tried as a range; when no ':' follows the reference, parsing
            // rewinds to the argument's start and reads it as an expression, so a lone reference
            // inside SUM becomes a Ref token and any message from the failed try is dropped.
            if (reference(&a) && accept(u':')) {
                skipSpace();
                if (!reference(&b)) {
                    error_ = QStringLiteral("bad range");
                    return false;
                }
                Token t;
                t.kind = Token::Range;
                // Range corners are normalised so a is top-left and b bottom-right: B5:A2 is
                // stored as columns 1..2, rows 2..5.
                t.a = FormulaRef{std::min(a.col, b.col), std::min(a.row, b.row), a.absCol, a.absRow};
                t.b = FormulaRef{std::max(a.col, b.col), std::max(a.row, b.row), b.absCol, b.absRow};
                out_.push_back(t);
            } else {
                i_ = start;
                error_.clear();
                if (!expr()) return false;
            }
            // argc counts stack values: a range pushes one sum, just like any expression.
            ++argc;
        } while (accept(u','));
        if (!accept(u')')) {
            error_ = QStringLiteral("missing ')'");
            return false;
        }
        push(Token::Sum, argc);
        return true;
    }
    // An R1C1 reference is tried first: the grids use that style, and "RC5"
    // would otherwise read as column RC.
    bool reference(FormulaRef* ref)
    {
        // The lookahead keeps a reference from being the start of a longer name or a function
        // call. "R5" has no C, so it fails here and reads in A1 as column R, row 5.
        static const QRegularExpression r1c1(
            QStringLiteral("[Rr](\\[-?\\d+\\]|\\d+)?[Cc](\\[-?\\d+\\]|\\d+)?(?![A-Za-z0-9_(])"));
        static const QRegularExpression a1(QStringLiteral("(\\$?)([A-Za-z]{1,3})(\\$?)(\\d+)(?![A-Za-z0-9_(])"));
        auto m = r1c1.match(s_, i_, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (m.hasMatch()) {
            // "RC5" is this row at absolute column 5; "R[-1]C" is the row above in this column.
            if (!r1c1Part(m.captured(1), row_, &ref->row, &ref->absRow)
                || !r1c1Part(m.captured(2), col_, &ref->col, &ref->absCol)) {
                error_ = QStringLiteral("bad reference %1").arg(m.captured());
                return false;
            }
            i_ = m.capturedEnd();
            return true;
        }
        m = a1.match(s_, i_, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch()) return false;
        int col = 0;
        // Letters count in bijective base 26: "AB" gives 1*26 + 2 = 28.
        for (QChar ch : m.captured(2)) col = col * 26 + (ch.toUpper().unicode() - u'A' + 1);
        bool ok = false;
        const int row = m.captured(4).toInt(&ok);
        // Rows must parse and be at least 1, and columns may not pass 16384.
        if (!ok || row < 1 || col > 16384) {
            error_ = QStringLiteral("bad reference %1").arg(m.captured());
            return false;
        }
        *ref = FormulaRef{col, row, !m.captured(1).isEmpty(), !m.captured(3).isEmpty()};
        i_ = m.capturedEnd();
        return true;
    }
    static bool r1c1Part(const QString& part, int here, int* pos, bool* absolute)
    {
        bool ok = true;
        // An empty part means the owner's own row or column, a bracketed one an offset from it, a
        // bare number an absolute position; a result below 1, as "R[-1]" gives on row 1, is
        // refused.
        if (part.isEmpty()) {
            *pos = here;
            *absolute = false;
        } else if (part.startsWith(u'[')) {
            *pos = here + part.mid(1, part.size() - 2).toInt(&ok);
            *absolute = false;
        } else {
            *pos = part.toInt(&ok);
            *absolute = true;
        }
        return ok && *pos >= 1;
    }

    // s_ is held by reference, so the parser must not outlive the text given to it; parse() keeps
    // both in one scope.
    const QString& s_;
    qsizetype i_ = 0;
    int col_;
    int row_;
    std::vector<Token> out_;
    QString error_;
};

std::optional<Formula> Formula::parse(const QString& text, int col, int row, QString* error)
{
    Formula f;
    FormulaParser p(text, col, row);
    if (!p.run(&f, error)) return std::nullopt;
    return f;
}

namespace {
QString refText(const FormulaRef& r, int rowOffset)
{
    // Broken references print as #REF!; rowOffset is added to every row, absolute or not.
    if (r.row < 1 || r.col < 1) return QStringLiteral("#REF!");
    QString t;
    if (r.absCol) t += u'$';
    t += ColumnLetters(r.col);
    if (r.absRow) t += u'$';
    t += QString::number(r.row + rowOffset);
    return t;
}
} // namespace

QString Formula::toA1(int rowOffset) const
{
    // Rebuilds infix text from the postfix tokens with a stack of texts and precedences: 4 for
    // operands and SUM, 3 for unary minus, 2 for * and /, 1 for + and -.
    struct Part {
        QString text;
        int prec;
    };
    std::vector<Part> st;
    auto wrap = [](const Part& p, bool need) { return need ? u'(' + p.text + u')' : p.text; };
    for (const Token& t : rpn_) {
        switch (t.kind) {
        // Numbers print with up to 15 significant digits.
        case Token::Number: st.push_back({QString::number(t.number, 'g', 15), 4}); break;
        case Token::Ref: st.push_back({refText(t.a, rowOffset), 4}); break;
        case Token::Range:
            st.push_back({refText(t.a, rowOffset) + u':' + refText(t.b, rowOffset), 4});
            break;
        case Token::Neg: {
            Part p = st.back();
            // Negating anything but an operand or another negation is parenthesised, as in
            // "-(1+2)".
            st.back() = {u'-' + wrap(p, p.prec < 3), 3};
            break;
        }
        case Token::Add:
        case Token::Sub:
        case Token::Mul:
        case Token::Div: {
            const Part rhs = st.back();
            st.pop_back();
            const Part lhs = st.back();
            const bool mul = t.kind == Token::Mul || t.kind == Token::Div;
            const int prec = mul ? 2 : 1;
            const QChar op = t.kind == Token::Add ? u'+' : t.kind == Token::Sub ? u'-' : t.kind == Token::Mul ? u'*' : u'/';
            // The left side is wrapped only for lower precedence, the right side also for equal: 1
            // 2 3 Sub Sub prints "1-(2-3)", while 1 2 Sub 3 Sub prints "1-2-3".
            st.back() = {wrap(lhs, lhs.prec < prec) + op + wrap(rhs, rhs.prec <= prec), prec};
            break;
        }
        case Token::Sum: {
            QStringList args;
            for (int k = 0; k < t.argc; ++k) {
                // Arguments come off the stack last first, so prepending restores their order.
                args.prepend(st.back().text);
                st.pop_back();
            }
            st.push_back({QStringLiteral("SUM(") + args.join(u',') + u')', 4});
            break;
        }
        }
    }
    return st.empty() ? QString() : st.back().text;
}

double Formula::evaluate(const CellReader& cell, FormulaError* error) const
{
    FormulaError err = FormulaError::None;
    // Only the first error is kept; a reference outside the sheet records a reference error and
    // reads as 0, and the reader reports its own errors through e.
    auto read = [&](int col, int row) {
        if (col < 1 || row < 1) {
            if (err == FormulaError::None) err = FormulaError::Ref;
            return 0.0;
        }
        FormulaError e = FormulaError::None;
        const double v = cell(col, row, &e);
        if (e != FormulaError::None && err == FormulaError::None) err = e;
        return v;
    };
    std::vector<double> st;
    st.reserve(8);
    for (const Token& t : rpn_) {
        switch (t.kind) {
        case Token::Number: st.push_back(t.number); break;
        case Token::Ref: st.push_back(read(t.a.col, t.a.row)); break;
        case Token::Range: {
            // A broken range reads as 0 and records a reference error through read(0, 0).
            if (t.a.row < 1 || t.b.row < 1 || t.a.col < 1 || t.b.col < 1) {
                read(0, 0);
                st.push_back(0);
                break;
            }
            double s = 0;
            for (int r = t.a.row; r <= t.b.row; ++r)
                for (int c = t.a.col; c <= t.b.col; ++c) s += read(c, r);
            st.push_back(s);
            break;
        }
        case Token::Neg: st.back() = -st.back(); break;
        case Token::Add:
        case Token::Sub:
        case Token::Mul:
        case Token::Div: {
            const double rhs = st.back();
            st.pop_back();
            double& lhs = st.back();
            if (t.kind == Token::Add) lhs += rhs;
            else if (t.kind == Token::Sub) lhs -= rhs;
            else if (t.kind == Token::Mul) lhs *= rhs;
            else if (rhs == 0) {
                if (err == FormulaError::None) err = FormulaError::DivZero;
                lhs = 0;
            } else {
                lhs /= rhs;
            }
            break;
        }
        case Token::Sum: {
            double s = 0;
            for (int k = 0; k < t.argc; ++k) {
                s += st.back();
                st.pop_back();
            }
            st.push_back(s);
            break;
        }
        }
    }
    if (error) *error = err;
    const double v = st.empty() ? 0.0 : st.back();
    // A recorded error, an infinite or NaN result, or an empty token list all return 0; error gets
    // the first recorded error.
    return err == FormulaError::None && std::isfinite(v) ? v : 0.0;
}

void Formula::forEachReference(const std::function<bool(int col, int row)>& fn) const
{
    for (const Token& t : rpn_) {
        if (t.kind == Token::Ref) {
            // A false from fn stops the whole walk. A single reference is passed as stored, even
            // when broken, while a range with a broken corner yields nothing because of the r >= 1
            // and c >= 1 conditions.
            if (!fn(t.a.col, t.a.row)) return;
        } else if (t.kind == Token::Range) {
            for (int r = t.a.row; r <= t.b.row && r >= 1; ++r)
                for (int c = t.a.col; c <= t.b.col && c >= 1; ++c)
                    if (!fn(c, r)) return;
        }
    }
}

void Formula::moveBy(int dCol, int dRow)
{
    auto move = [&](FormulaRef& r) {
        // Already broken references stay as they are and absolute parts do not move; a relative A2
        // moved up by 2 would reach row 0 and becomes broken.
        if (r.row < 1 || r.col < 1) return;
        if (!r.absCol) r.col += dCol;
        if (!r.absRow) r.row += dRow;
        if (r.row < 1 || r.col < 1) {
            r.row = 0;
            broken_ = true;
        }
    };
    for (Token& t : rpn_) {
        if (t.kind == Token::Ref) move(t.a);
        if (t.kind == Token::Range) {
            move(t.a);
            move(t.b);
            // A range with either corner broken loses both rows, so it reads and prints as broken.
            if (t.a.row < 1 || t.b.row < 1) t.a.row = t.b.row = 0;
        }
    }
    // The owner moves too, since R1C1-relative parts were resolved against it and ownerRowMovedTo
    // compares with row_.
    col_ += dCol;
    row_ += dRow;
}

namespace {
// Shifts one coordinate of a reference for an insertion at `at` of n.
void insertAt(int& pos, int at, int n)
{
    // Positions at or after at move on by n, and broken positions (0) stay: inserting 2 at 5 makes
    // row 5 into 7 and leaves row 4.
    if (pos >= at && pos >= 1) pos += n;
}

// The range lo..hi after removing at..at+n-1; false when nothing is left.
bool removeFromRange(int& lo, int& hi, int at, int n)
{
    if (lo < 1 || hi < 1) return false;
    const int end = at + n;   // first position after the removed block
    // Removing rows 5 and 6 (at 5, n 2, end 7): range 3..8 becomes 3..6, 6..9 becomes 5..7, and a
    // single row 5 gives 5..4, which is empty, so false is returned.
    const int newLo = lo < at ? lo : (lo >= end ? lo - n : at);
    const int newHi = hi < at ? hi : (hi >= end ? hi - n : at - 1);
    if (newHi < newLo) return false;
    lo = newLo;
    hi = newHi;
    return true;
}
} // namespace

void Formula::rowsInserted(int at, int n)
{
    for (Token& t : rpn_) {
        if (t.kind == Token::Ref) insertAt(t.a.row, at, n);
        if (t.kind == Token::Range) {
            insertAt(t.a.row, at, n);
            insertAt(t.b.row, at, n);
        }
    }
    insertAt(row_, at, n);
}

void Formula::rowsRemoved(int at, int n)
{
    for (Token& t : rpn_) {
        if (t.kind == Token::Ref) {
            int lo = t.a.row, hi = t.a.row;
            // A single reference is treated as a one-row range; when its row is removed it becomes
            // broken, unless it already was.
            if (removeFromRange(lo, hi, at, n)) t.a.row = lo;
            else if (t.a.row >= 1) {
                t.a.row = 0;
                broken_ = true;
            }
        } else if (t.kind == Token::Range) {
            if (!removeFromRange(t.a.row, t.b.row, at, n) && t.a.row >= 1) {
                t.a.row = t.b.row = 0;
                broken_ = true;
            }
        }
    }
    // The owner's row moves up only when it lies after the removed block; an owner inside the
    // block keeps its number.
    if (row_ >= at + n) row_ -= n;
}

void Formula::columnsInserted(int at, int n)
{
    for (Token& t : rpn_) {
        // Works as rowsInserted does, on column numbers.
        if (t.kind == Token::Ref) insertAt(t.a.col, at, n);
        if (t.kind == Token::Range) {
            insertAt(t.a.col, at, n);
            insertAt(t.b.col, at, n);
        }
    }
    insertAt(col_, at, n);
}

void Formula::columnsRemoved(int at, int n)
{
    for (Token& t : rpn_) {
        if (t.kind == Token::Ref) {
            int lo = t.a.col, hi = t.a.col;
            if (removeFromRange(lo, hi, at, n)) t.a.col = lo;
            else if (t.a.col >= 1) {
                t.a.col = 0;
                broken_ = true;
            }
        } else if (t.kind == Token::Range) {
            if (!removeFromRange(t.a.col, t.b.col, at, n) && t.a.col >= 1) {
                t.a.col = t.b.col = 0;
                broken_ = true;
            }
        }
    }
    // An owner column inside the removed block keeps its number, as with rows.
    if (col_ >= at + n) col_ -= n;
}

void Formula::ownerRowMovedTo(int row)
{
    for (Token& t : rpn_) {
        // Only relative single references to the owner's own row follow it: a formula on row 4
        // reading A4 and A3, moved to row 9, reads A9 and A3; ranges and absolute rows stay.
        if (t.kind == Token::Ref && !t.a.absRow && t.a.row == row_) t.a.row = row;
    }
    row_ = row;
}
