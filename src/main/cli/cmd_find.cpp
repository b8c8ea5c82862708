/*
 * Runs the find command, which prints a tab-separated list of customers, products, users or zip
 * codes matching an optional word. Zip codes are searched through ZipSearch's own connection, with
 * no login. The other three kinds need --user, open the main database through the login, and pass
 * the right of their list window. Each builds a query from its store's filter, order and default
 * search condition. printList then writes a header line and one line per row for the chosen
 * columns.
 */
#include "main/cli/commands.h"

#include "db/database.h"
#include "db/startup.h"
#include "masters/customer_store.h"
#include "masters/product_store.h"
#include "masters/user_store.h"
#include "masters/zip_store.h"
#include "rules/login_user.h"

namespace {

// The shown columns of a list, headers first, one record a line.
void printList(const ListQuery& query, const std::vector<ListColumn>& columns, const QList<int>& shown)
{
    const RowSet rs = MainDb().select(query.sql());
    QStringList line;
    // Column numbers in shown are 1-based: 1 picks columns[0].
    for (int c : shown) line << columns[size_t(c - 1)].header;
    Out() << line.join(QLatin1Char('\t')) << "\n";
    RowSet walk = rs;
    for (; !walk.eof(); walk.next()) {
        line.clear();
        // Tabs inside a value become spaces, so each value stays exactly one tab-separated field.
        for (int c : shown) line << columns[size_t(c - 1)].text(walk).replace(QLatin1Char('\t'), QLatin1Char(' '));
        Out() << line.join(QLatin1Char('\t')) << "\n";
    }
}

// Gives the 1-based numbers of the columns marked shown: with columns 0 and 2 shown it returns 1
// and 3.
QList<int> shownColumns(const std::vector<ListColumn>& columns)
{
    QList<int> out;
    for (int c = 0; c < int(columns.size()); ++c)
        if (columns[size_t(c)].shown) out << c + 1;
    return out;
}

int findZip(const CliArgs& args, const QString& word)
{
    // Without --db, the stored database location is used.
    const DbLocation loc = args.has(QStringLiteral("db")) ? DbLocation::parse(args.value(QStringLiteral("db")))
                                                         : StoredDbLocation();
    ZipSearch zip;
    if (!zip.open(loc)) return Exit::Failed;
    // A failed open or search ends with Failed, before any header is printed.
    if (!zip.search(word, ZipSearch::QuickSearchSetting())) return Exit::Failed;
    Out() << "우편번호\t시/도\t구/군\t동/면\t번지\n";
    for (int i = 0; i < zip.rowCount(); ++i) {
        const ZipRow r = zip.row(i);
        Out() << r.zipCode << "\t" << r.sido << "\t" << r.gugun << "\t" << r.dong << "\t" << r.bunji << "\n";
    }
    return Exit::Ok;
}

} // namespace

int CmdFind(const CliArgs& args)
{
    const QStringList pos = args.positional();
    static const QStringList kinds = {QStringLiteral("customer"), QStringLiteral("product"), QStringLiteral("user"),
                                      QStringLiteral("zip")};
    // The kind is checked before the other arguments, so a missing or wrong kind gets the list of
    // kinds.
    if (pos.isEmpty() || !kinds.contains(pos.first()))
        return UsageError(args, QStringLiteral("무엇을 찾을지 customer, product, user, zip 중 하나로 쓰세요."));
    // The 2 leaves room for the kind and the search word.
    if (const QString problem = UnexpectedArgument(
            args, {QStringLiteral("db"), QStringLiteral("user"), QStringLiteral("filter"), QStringLiteral("order")}, 2);
        !problem.isEmpty())
        return UsageError(args, problem);
    const QString kind = pos.first();
    const QString word = pos.value(1);
    // --order defaults to name and is checked even for zip, though the zip search does not use it.
    const QString orderText = args.value(QStringLiteral("order"), QStringLiteral("name"));
    if (orderText != QLatin1String("name") && orderText != QLatin1String("code"))
        return UsageError(args, QStringLiteral("--order는 code 또는 name 입니다: ") + orderText);
    const bool byCode = orderText == QLatin1String("code");
    if (kind == QLatin1String("zip")) return findZip(args, word);

    // The list windows search as the logged-in user: that user's office,
    // buy-price hiding and the right of the list's menu entry. The zip codes
    // above are the delivered data every editor looks up, nobody's records.
    if (args.value(QStringLiteral("user")).isEmpty()) return UsageError(args, MissingOption(QStringLiteral("user")));
    const QString window = kind == QLatin1String("customer")  ? QStringLiteral("FrmCust_sel")
                           : kind == QLatin1String("product") ? QStringLiteral("FrmProd_sel")
                                                              : QStringLiteral("FrmLUser_sel");
    if (!LoginForWork(args, window)) return Exit::Failed;
    const int office = LoginUser().officeCode;
    try {
        if (kind == QLatin1String("customer")) {
            customer_store::Filter defaults;
            defaults.office = office;
            // The filter defaults to 0. Commas become NUL characters, so --filter 1,2 reaches
            // ParseFilter as 1 and 2 with a NUL between them. The user's office is the default
            // office.
            QString filterText = args.value(QStringLiteral("filter"), QStringLiteral("0"));
            filterText.replace(QLatin1Char(','), QChar(0));
            const auto filter = customer_store::ParseFilter(filterText, defaults);
            const auto& fields = customer_store::SearchFields();
            printList(customer_store::Query(filter, byCode ? customer_store::Order::Code : customer_store::Order::Name, {},
                                            DefaultSearchCondition(fields, word)),
                      customer_store::Columns(), shownColumns(customer_store::Columns()));
        } else if (kind == QLatin1String("product")) {
            using namespace product_store;
            // Over all products, as the list searches a word; the class
            // name shows, the buy price not when the user may not see it.
            QList<int> shown = shownColumns(Columns());
            // The class name is put right after the memo column. If memo were not shown, indexOf
            // gives -1 and the class name would go first.
            shown.insert(shown.indexOf(kColMemo) + 1, kColClassName);
            // The buy price column is dropped for a user with buyPriceHide set.
            if (LoginUser().buyPriceHide) shown.removeAll(kColBuyPrice);
            printList(Query({}, true, office, byCode ? Order::Code : Order::Name, {},
                            DefaultSearchCondition(SearchFields(), word)),
                      Columns(), shown);
        } else {
            // Users are searched by the word alone; unlike customers and products, no office or
            // order is passed.
            printList(user_store::Query({}, DefaultSearchCondition(user_store::SearchFields(), word)), user_store::Columns(),
                      shownColumns(user_store::Columns()));
        }
    } catch (const DbError& e) {
        return ReportDbError(e);
    }
    return Exit::Ok;
}
