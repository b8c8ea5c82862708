/*
 * Turns a search word into SQL conditions. FindOpCode reduces a caption to its operator code,
 * MakeFindOp builds the comparison with the word quoted and, for LIKE, escaped, and MakeFindCond
 * applies it to each column of a field expression. SearchFieldList keeps a window's fields with
 * their ticks and operator codes, reads and saves them in the settings store under <parent>_<i>
 * keys, and GetSQL joins the conditions of the ticked fields with OR. FormatPhoneSearch puts a
 * typed telephone number into dashed form.
 */
#include "grid/search_condition.h"

#include "core/field_format.h"

#include "core/settings.h"
#include "core/text.h"
#include "db/database.h"

namespace {
const QString kConfig = QStringLiteral("Config");
// Not a backslash: PostgreSQL without standard_conforming_strings would read
// '\' as the start of an escape sequence.
constexpr QChar kEscape = u'!';

bool needsEscape(QChar c)
{
    // The escape character is itself escaped, or a "!" in the word would swallow the character
    // after it.
    return c == u'%' || c == u'_' || c == u'[' || c == kEscape;
}
} // namespace

const QStringList& FindOpCaptions()
{
    static const QStringList captions{
        QStringLiteral("*s*: 검색어를 포함"),
        QStringLiteral("s* : 검색어로 시작"),
        QStringLiteral("*s : 검색어로 끝남"),
        QStringLiteral("=  : 검색어와 일치"),
    };
    return captions;
}

QString FindOpCode(const QString& captionOrCode)
{
    // Three characters with their blanks removed give "s*" for "s* : ...", "=" for "=  : ...", and
    // a bare code such as "*s" comes back unchanged.
    QString code = captionOrCode.left(3);
    code.remove(u' ');
    return code;
}

QString FindOpCaption(const QString& code)
{
    for (const QString& c : FindOpCaptions())
        if (FindOpCode(c) == code) return c;
    // An unknown code falls back to the first caption, the contains search.
    return FindOpCaptions().first();
}

QString MakeFindOp(const QString& code, const QString& word)
{
    // Equality compares the quoted word as it is; wildcard escaping only matters for LIKE.
    QString quoted = SqlText(word);
    if (code == QLatin1String("=")) return QStringLiteral(" = '") + quoted + u'\'';
    // Every LIKE code contains "*"; a word such as "50%" becomes "50!%" and the ESCAPE clause is
    // added.
    const bool like = code.contains(u'*');
    bool escaped = false;
    if (like) {
        QString out;
        out.reserve(quoted.size() + 4);
        for (QChar c : quoted) {
            if (needsEscape(c)) {
                out += kEscape;
                escaped = true;
            }
            out += c;
        }
        quoted = out;
    }
    // With nothing escaped there is no ESCAPE clause: "abc" with "*s*" gives " LIKE '%abc%'".
    const QString escape = escaped ? QStringLiteral(" ESCAPE '") + kEscape + u'\'' : QString();
    if (code == QLatin1String("*s*")) return QStringLiteral(" LIKE '%") + quoted + QStringLiteral("%'") + escape;
    if (code == QLatin1String("*s")) return QStringLiteral(" LIKE '%") + quoted + u'\'' + escape;
    if (code == QLatin1String("s*")) return QStringLiteral(" LIKE '") + quoted + QStringLiteral("%'") + escape;
    // An unknown code searches for the whole word: never a condition that
    // matches every row by accident.
    return QStringLiteral(" = '") + SqlText(word) + u'\'';
}

QString MakeFindCond(const QString& fields, const QString& word, const QString& op)
{
    const QString p = MakeFindOp(FindOpCode(op), word);
    // "ㅇㅍ" finds "양파": the column's syllables are compared by their
    // initial consonants, with the field's own match pattern.
    const bool byInitials = IsHangulInitialsWord(word);
    auto column = [byInitials](const QString& f) {
        return byInitials ? QStringLiteral("HANGUL_INITIALS(") + f + u')' : f;
    };
    // A single column gets no parentheses; "name, tel" gives "(name LIKE ... OR tel LIKE ...)"
    // with the blanks around each column trimmed.
    if (!fields.contains(u',')) return column(fields) + p;
    QStringList parts;
    for (const QString& f : fields.split(u',')) parts << column(f.trimmed()) + p;
    return u'(' + parts.join(QStringLiteral(" OR ")) + u')';
}

PhoneSearch FormatPhoneSearch(const QString& text)
{
    // Five characters or fewer come back unchanged, with no local part.
    if (text.size() <= 5) return {text, {}};
    auto isNumber = [](const QString& t) {
        bool ok = false;
        t.toDouble(&ok);
        return ok;
    };
    QString digits = text;
    // A text that already parses as a number is kept as typed; otherwise only its ASCII digits
    // remain, so "02)123-4567" gives "021234567".
    if (!isNumber(text)) {
        digits.clear();
        for (QChar c : text)
            if (c >= u'0' && c <= u'9') digits += c;
    }
    if (digits.size() <= 4 || !isNumber(digits)) return {digits, {}};
    for (QChar c : digits)
        if (c < u'0' || c > u'9') return {digits, {}};
    int k = 0;
    // A "02" prefix takes two digits as the area code; another leading 0 takes three once there
    // are more than eight digits.
    if (digits.startsWith(QLatin1String("02"))) k = 2;
    else if (digits.startsWith(u'0') && digits.size() > 8) k = 3;
    // An area code needs its own digits before the last four.
    if (digits.size() - k < 4) k = 0;
    // "0311234567" gives k 3, middle "123" and last4 "4567", so "031-123-4567" with the local part
    // "123-4567".
    const QString last4 = digits.right(4);
    if (k > 0) {
        const QString middle = digits.mid(k, digits.size() - k - 4);
        const QString local = middle.isEmpty() ? last4 : middle + u'-' + last4;
        return {digits.left(k) + u'-' + local, local};
    }
    // Without an area code the whole text is the local part: "12345678" gives "1234-5678" for
    // both.
    const QString formatted = digits.left(digits.size() - 4) + u'-' + last4;
    return {formatted, formatted};
}

// ---- SearchFieldList ------------------------------------------------------

QString SearchFieldList::key(int index) const
{
    // Parent "CustList" and index 2 give "CustList_2"; the operator key appends "_OP" to it.
    return parentName_ + u'_' + QString::number(index);
}

void SearchFieldList::AddFItem(const QString& caption, const QString& expression, const QString& op, bool ticked)
{
    // The operator is kept as its code, so a caption or a code can be passed.
    fields_.push_back(Field{caption, expression, FindOpCode(op), ticked});
}

void SearchFieldList::SelDefFItem(int index)
{
    if (index < 0 || index >= count()) return;
    // A stored tick, even "0", means the clerk chose, so the default does not override it.
    if (!Settings::contains(kConfig, key(index))) fields_[size_t(index)].ticked = true;
}

void SearchFieldList::ReadSetting()
{
    for (int i = 0; i < count(); ++i) {
        Field& f = fields_[size_t(i)];
        // Only a stored "1" ticks; any other stored text unticks. The operator changes only when a
        // non-empty one is stored.
        if (Settings::contains(kConfig, key(i))) f.ticked = Settings::get(kConfig, key(i)) == QLatin1String("1");
        const QString op = Settings::get(kConfig, key(i) + QStringLiteral("_OP"));
        if (!op.isEmpty()) f.op = FindOpCode(op);
    }
}

int SearchFieldList::SelCount() const
{
    return int(std::count_if(fields_.begin(), fields_.end(), [](const Field& f) { return f.ticked; }));
}

QString SearchFieldList::GetSQL(const QString& word) const
{
    QString out;
    for (const Field& f : fields_) {
        if (!f.ticked) continue;
        if (!out.isEmpty()) out += QStringLiteral(" OR ");
        QString w = word;
        // Lower-casing lets an expression such as "c.HpNo" or "TelNo" match the telephone test.
        const QString lower = f.expression.toLower();
        // A number is searched in the form the telephone field stores it,
        // so what was typed into the field is found by typing it again.
        if ((lower.contains(QLatin1String("hpno")) || lower.contains(QLatin1String("telno"))) && word.size() >= 5)
            w = FormatTelNo(word);
        // Each ticked field adds its own condition, a single comparison or a parenthesised
        // OR-group, joined to the previous ones by " OR ".
        out += MakeFindCond(f.expression, w, f.op);
    }
    return out;
}

void SearchFieldList::setTicked(int index, bool ticked)
{
    if (index < 0 || index >= count()) return;
    fields_[size_t(index)].ticked = ticked;
    // Saved at once as "1" or "0", so later ReadSetting and SelDefFItem calls see the clerk's
    // choice.
    Settings::save(kConfig, key(index), ticked ? QStringLiteral("1") : QStringLiteral("0"));
}

void SearchFieldList::setOperator(int index, const QString& code)
{
    if (index < 0 || index >= count()) return;
    fields_[size_t(index)].op = FindOpCode(code);
    // The normalised code is what gets stored, never the caption.
    Settings::save(kConfig, key(index) + QStringLiteral("_OP"), fields_[size_t(index)].op);
}

void SearchFieldList::setAllTicked(bool ticked)
{
    // Each field goes through setTicked, so each tick is saved separately.
    for (int i = 0; i < count(); ++i) setTicked(i, ticked);
}

bool SearchFieldList::allTicked() const
{
    // SelCount equals count on an empty list too, so emptiness is tested first: no fields means
    // not all ticked.
    return !fields_.empty() && SelCount() == count();
}
