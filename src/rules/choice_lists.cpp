/*
 * Builds the ChoiceList values that editors' combo boxes show, from fixed texts or from one query
 * over the office, storehouse, qlty, custgroup or pclass table. Each function adds an optional
 * leading "[...]" or blank item, appends one item per row in the query's order, then selects by
 * position or by hidden code. A failed query adds no rows, so the list keeps only its leading
 * item. The product-class lists follow the per-user ordering setting, and the chain narrows each
 * level by the class chosen above it.
 */
#include "rules/choice_lists.h"

#include "core/settings.h"
#include "core/text.h"
#include "db/database.h"
#include "rules/login_user.h"

namespace {
void add(ChoiceList& list, const QString& text, const QString& hidden = {}, int data = 0)
{
    list.items.append({text, hidden, data});
}

// An index outside 0..count-1 leaves the current selection as it was, e.g. index 5 on a four-item
// list keeps -1.
void selectIndexBelowCount(ChoiceList& list, int index)
{
    if (index >= 0 && index < list.count()) list.selected = index;
}

// A fixed list whose items carry their own number, after an optional blank.
ChoiceList numbered(bool withBlank, const QStringList& texts, int firstNumber)
{
    ChoiceList list;
    if (withBlank) add(list, QString(), QString(), -1);
    for (int i = 0; i < texts.size(); ++i)
        add(list, texts[i], QString::number(firstNumber + i), firstNumber + i);
    list.selected = 0;
    return list;
}

QString levelName(int level)
{
    switch (level) {
    case 0: return QStringLiteral("대분류");
    case 1: return QStringLiteral("중분류");
    default: return QStringLiteral("소분류");
    }
}
} // namespace

int ChoiceList::indexOfHidden(const QString& hidden) const
{
    for (int i = 0; i < count(); ++i)
        if (items[i].hidden == hidden) return i;
    return -1;
}

bool ClassesByName()
{
    // Any stored value reading as a number other than 0 means order by name; the default "0" keeps
    // path order.
    return LenientInt(Settings::get(QStringLiteral("정렬기준"), QStringLiteral("대분류"), QStringLiteral("0"))) != 0;
}

ChoiceList FillCustKind(bool withBlank)
{
    return numbered(withBlank, {QStringLiteral("매입처"), QStringLiteral("매출처"), QStringLiteral("매입.매출처")}, 0);
}

ChoiceList FillTaxMode(bool withBlank)
{
    return numbered(withBlank, {QStringLiteral("0 계산안함"), QStringLiteral("1 부가세포함"), QStringLiteral("2 부가세별도")}, 0);
}

ChoiceList FillFindOp(int index)
{
    ChoiceList list = numbered(false,
                               {QStringLiteral("*s*: 검색어를 포함"), QStringLiteral("s* : 검색어로 시작"),
                                QStringLiteral("*s : 검색어로 끝남"), QStringLiteral("=  : 검색어와 일치")},
                               0);
    // Unlike the other fixed lists, nothing is selected unless index is a valid position.
    list.selected = -1;
    selectIndexBelowCount(list, index);
    list.listWidth = 2500;
    list.listHeight = 2000;
    return list;
}

ChoiceList FillOffices(bool withAll)
{
    ChoiceList list;
    list.listHeight = 5000;
    if (withAll) add(list, QStringLiteral("[전체 사업장]"));
    RowSet rs;
    if (OpenQuery(rs, QStringLiteral("SELECT code, compname FROM office ORDER BY compname")) < 0) return list;
    for (; !rs.eof(); rs.next())
        add(list, rs.text(QStringLiteral("compname")), rs.text(QStringLiteral("code")), rs.integer(QStringLiteral("code")));
    // The login office's code is matched against the hidden codes; no match leaves -1, since the
    // leading item's hidden text is empty.
    list.selected = list.indexOfHidden(QString::number(LoginUser().officeCode));
    return list;
}

ChoiceList FillWarehouses(bool withAll, int code, int width)
{
    ChoiceList list;
    list.listWidth = width;
    list.listHeight = 3440;
    if (withAll) add(list, QStringLiteral("[전체창고]"));
    RowSet rs;
    if (OpenQuery(rs, QStringLiteral("SELECT code, name FROM storehouse ORDER BY name")) >= 0) {
        for (; !rs.eof(); rs.next())
            add(list, rs.text(QStringLiteral("name")), rs.text(QStringLiteral("code")), rs.integer(QStringLiteral("code")));
    }
    list.selected = list.indexOfHidden(QString::number(code));
    // Falls back to the first item, which is the leading "[...]" item when withAll is set.
    if (list.selected < 0 && list.count() > 0) list.selected = 0;
    return list;
}

ChoiceList FillQuality(int index)
{
    ChoiceList list;
    RowSet rs;
    if (OpenQuery(rs, QStringLiteral("SELECT code, name FROM qlty ORDER BY name, code")) >= 0) {
        for (; !rs.eof(); rs.next())
            add(list, rs.text(QStringLiteral("name")), rs.text(QStringLiteral("code")), rs.integer(QStringLiteral("code")));
    }
    selectIndexBelowCount(list, index);
    return list;
}

ChoiceList FillCustGroup(int index, bool withHeader)
{
    ChoiceList list;
    list.listWidth = 3000;
    list.listHeight = 5000;
    if (withHeader) add(list, QStringLiteral("[그룹]"));
    RowSet rs;
    if (OpenQuery(rs, QStringLiteral("SELECT code, name FROM custgroup ORDER BY name, code")) >= 0) {
        for (; !rs.eof(); rs.next()) {
            const int code = rs.integer(QStringLiteral("code"));
            // Group code 1 is shown as "미지정" whatever its stored name.
            add(list, code == 1 ? QStringLiteral("미지정") : rs.text(QStringLiteral("name")), QString::number(code), code);
        }
    }
    selectIndexBelowCount(list, index);
    return list;
}

ChoiceList FillClassLevel(bool withAll, int index, int level, const QString& pathPrefix)
{
    ChoiceList list;
    list.listWidth = 3000;
    list.listHeight = 5000;
    if (withAll) add(list, QLatin1Char('[') + levelName(level) + QLatin1Char(']'));
    QString sql = QStringLiteral("SELECT code, name, fullpath FROM pclass WHERE plevel = ") + QString::number(level);
    if (!pathPrefix.isEmpty()) sql += QStringLiteral(" AND fullpath LIKE '") + SqlText(pathPrefix) + QStringLiteral("%'");
    sql += ClassesByName() ? QStringLiteral(" ORDER BY name, fullpath, code") : QStringLiteral(" ORDER BY fullpath, code");
    RowSet rs;
    if (OpenQuery(rs, sql) >= 0) {
        for (; !rs.eof(); rs.next()) {
            const QString path = rs.text(QStringLiteral("fullpath"));
            // Level 2 shows the four characters after the first four, e.g. fullpath "01020005"
            // shows "0005"; levels 0 and 1 show the first four.
            const QString shownPath = level == 2 ? path.mid(4, 4) : path.left(4);
            add(list, shownPath + QLatin1Char(' ') + rs.text(QStringLiteral("name")), rs.text(QStringLiteral("code")));
        }
    }
    selectIndexBelowCount(list, index);
    if (list.selected < 0 && list.count() > 0) list.selected = 0;
    return list;
}

void FillClassChain(ChoiceList& large, ChoiceList& middle, ChoiceList* small, bool withAll, int index)
{
    large = FillClassLevel(withAll, index, 0);
    // A large item's text starts with its path, so two characters give the prefix; with item 0
    // selected the prefix stays empty and the middle list is not narrowed. The same index applies
    // to every level.
    const QString largePrefix = large.selected >= 1 ? large.selectedText().left(2) : QString();
    middle = FillClassLevel(withAll, index, 1, largePrefix);
    if (!small) return;
    // A middle item's first four text characters are its path's first four, narrowing the small
    // list the same way.
    const QString middlePrefix = middle.selected >= 1 ? middle.selectedText().left(4) : QString();
    *small = FillClassLevel(withAll, index, 2, middlePrefix);
}

ChoiceList FillAllClasses(bool withAll, int index, bool smallOnly)
{
    ChoiceList list;
    list.listWidth = 3000;
    list.listHeight = 8000;
    if (withAll) add(list, QStringLiteral("[전체 분류]"));
    QString sql = QStringLiteral("SELECT code, name, fullpath, plevel FROM pclass");
    if (smallOnly) sql += QStringLiteral(" WHERE plevel = 2");
    // By name, classes are grouped under their first four path characters, then by level and name;
    // otherwise by full path.
    sql += ClassesByName() ? QStringLiteral(" ORDER BY LEFT(fullpath,4), plevel, name, fullpath, code")
                           : QStringLiteral(" ORDER BY fullpath, code");
    RowSet rs;
    if (OpenQuery(rs, sql) >= 0) {
        for (; !rs.eof(); rs.next()) {
            const QString path = rs.text(QStringLiteral("fullpath"));
            const QString name = rs.text(QStringLiteral("name"));
            if (smallOnly) {
                // In the small-only list the hidden text is the class code; in the tree it is a
                // path prefix.
                add(list, path + QLatin1Char(' ') + name, rs.text(QStringLiteral("code")));
                continue;
            }
            switch (rs.integer(QStringLiteral("plevel"))) {
            // Indentation shows the level: a large class keys on two path characters, a middle one
            // on four under four spaces, a small one shows its last four path characters under
            // eight spaces and keys on the whole path.
            case 0: add(list, path.left(2) + QLatin1Char(' ') + name, path.left(2)); break;
            case 1: add(list, QStringLiteral("    ") + path.mid(2, 2) + QLatin1Char(' ') + name, path.left(4)); break;
            default: add(list, QStringLiteral("        ") + path.right(4) + QLatin1Char(' ') + name, path); break;
            }
        }
    }
    selectIndexBelowCount(list, index);
    if (list.selected < 0 && list.count() > 0) list.selected = 0;
    return list;
}
