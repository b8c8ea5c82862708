#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// The SQL condition of a list window's search box: per searchable field an
// expression (one column, or several separated by commas) and an operator
// code, "*s*" contains, "s*" begins with, "*s" ends with, "=" equals.
//
// The word is matched literally: it is quoted with SqlText, and for LIKE
// the wildcards % and _, the bracket [ and the escape character itself are
// escaped, with an ESCAPE clause that SQLite and PostgreSQL both accept.
// The clause is added only when the word needs it, so ordinary searches
// read as they always did.

// The four operator captions, in the order the clerk chooses them.
const QStringList& FindOpCaptions();
// The code of a caption or code: its first three characters without blanks.
QString FindOpCode(const QString& captionOrCode);
// The caption whose code equals the given code; the first caption otherwise.
QString FindOpCaption(const QString& code);

// " LIKE '%word%'" and the like, with the quoted and escaped word.
QString MakeFindOp(const QString& code, const QString& word);
// The condition for one field expression; several columns are OR-ed in
// parentheses. A word of Hangul initial consonants only ("ㅇㅍ") is matched
// against HANGUL_INITIALS(column), so it finds "양파" and "양파즙".
QString MakeFindCond(const QString& fields, const QString& word, const QString& op);

// A typed telephone number in the stored form: "0212345678" gives
// "02-1234-5678" with the local part "1234-5678".
struct PhoneSearch {
    QString formatted;
    QString local;
};
PhoneSearch FormatPhoneSearch(const QString& text);

// The searchable fields of one list window and the clerk's choices, which are
// remembered in the settings store's "Config" section under the owning
// window's name: <ParentName>_<i> ("1" ticked, "0" not) and <ParentName>_<i>_OP.
class SearchFieldList {
public:
    struct Field {
        QString caption;
        QString expression;
        QString op;           // operator code
        bool ticked = false;
    };

    void setParentName(const QString& name) { parentName_ = name; }
    const QString& ParentName() const { return parentName_; }
    void clear() { fields_.clear(); }

    // `ticked` sets the field's tick without storing it (a list without a clerk).
    void AddFItem(const QString& caption, const QString& expression, const QString& op, bool ticked = false);
    // Ticks the field unless a tick has ever been stored for it.
    void SelDefFItem(int index);
    // Applies the stored ticks and operators.
    void ReadSetting();
    int SelCount() const;
    // The condition for the ticked fields, "" when none is ticked.
    QString GetSQL(const QString& word) const;

    // The clerk's changes, each stored at once.
    void setTicked(int index, bool ticked);
    void setOperator(int index, const QString& code);
    void setAllTicked(bool ticked);
    bool allTicked() const;

    int count() const { return int(fields_.size()); }
    const Field& field(int index) const { return fields_[size_t(index)]; }

private:
    QString key(int index) const;
    QString parentName_;
    std::vector<Field> fields_;
};
